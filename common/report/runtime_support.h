// What the C++ runtime tells about the code that runs, in the one place
// where a target may not tell it. Natively both are given; a WebAssembly
// build (Emscripten) has no return addresses to read, which its runtime
// would abort on, and no type of the exception being handled, which does
// not link there: it gets none of either, and the report names the
// address 00000000 and a foreign exception's class "Exception".
#pragma once

#include <typeinfo>

#if defined(__EMSCRIPTEN__)

// The address that the function using it returns to, or none.
#define TABS_RETURN_ADDRESS() (static_cast<const void*>(nullptr))

// The type of the exception being handled, or none.
namespace tabs {
inline const std::type_info* CurrentExceptionType() { return nullptr; }
}  // namespace tabs

#else

#include <cxxabi.h>

#define TABS_RETURN_ADDRESS() (static_cast<const void*>(__builtin_return_address(0)))

namespace tabs {
inline const std::type_info* CurrentExceptionType() { return abi::__cxa_current_exception_type(); }
}  // namespace tabs

#endif
