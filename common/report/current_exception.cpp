#include "common/report/current_exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "common/report/runtime_support.h"

namespace tabs {

std::string CurrentExceptionClass() {
  const std::type_info* type = CurrentExceptionType();
  if (type == nullptr) return "Exception";
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name != nullptr ? std::string(name.get()) : std::string(type->name());
}

// Kept out of line, so that its return address is its caller's code.
[[gnu::noinline]] const void* HandlerAddress() { return TABS_RETURN_ADDRESS(); }

}  // namespace tabs
