// The exception being handled, as the report tells it: one of ours as it
// is, memory running out as EOutOfMemory, and any other as EForeign with
// its class name and message. The plain run reports it so
// (common/cli/failures.h), and the library hands it back so (core/).
#pragma once

#include <exception>
#include <new>
#include <string>

#include "common/report/exceptions.h"

namespace tabs {

// The readable name of the exception being handled, or "Exception" when
// the runtime does not say.
std::string CurrentExceptionClass();

// An address in the code that handles an exception of no class of ours,
// which its report names as where it was raised.
const void* HandlerAddress();

// Called while an exception is handled: calls `use` with it as an
// Exception (see above). Allocates nothing for memory running out or for
// one of ours.
template <typename Use>
void UseCurrentException(Use&& use) {
  try {
    throw;
  } catch (const Exception& exception) {
    use(exception);
  } catch (const std::bad_alloc&) {
    use(EOutOfMemory(HandlerAddress()));
  } catch (const std::exception& exception) {
    use(EForeign(CurrentExceptionClass().c_str(), exception.what(), HandlerAddress()));
  } catch (...) {
    use(EForeign(CurrentExceptionClass().c_str(), "", HandlerAddress()));
  }
}

}  // namespace tabs
