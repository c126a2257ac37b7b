#include "common/cli/reported_run.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

#include "common/report/exceptions.h"
#include "common/report/report.h"

namespace {

// The report of an exception that is none of ours names this place.
[[gnu::noinline]] const void* CallerAddress() { return __builtin_return_address(0); }

// The readable name of the exception being handled, or "Exception" when
// the runtime does not say.
std::string CurrentExceptionClass() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return "Exception";
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name != nullptr ? std::string(name.get()) : std::string(type->name());
}

}  // namespace

int RunReported(const std::function<void()>& conversion) {
  try {
    conversion();
    return 0;
  } catch (const Exception& exception) {
    ReportException(exception);
  } catch (const std::bad_alloc&) {
    ReportException(EOutOfMemory(CallerAddress()));
  } catch (const std::exception& exception) {
    const std::string class_name = CurrentExceptionClass();
    ReportException(EForeign(class_name.c_str(), exception.what(), CallerAddress()));
  } catch (...) {
    const std::string class_name = CurrentExceptionClass();
    ReportException(EForeign(class_name.c_str(), "", CallerAddress()));
  }
  return 1;
}
