#include "common/cli/failures.h"

#include <cxxabi.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

#include "common/decompile/decompiler.h"
#include "common/report/error_codes.h"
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

namespace {

// What a failed file operation was, in the system's English words.
const char* InOutWhat(const EInOutError& error) {
  if (error.ErrorNumber() != 0) return std::strerror(error.ErrorNumber());
  return error.Code() == kPartialWriteCode ? "short write" : std::strerror(EIO);
}

}  // namespace

void WriteFailureLine(std::string_view program, std::string_view subject, std::string_view what) {
  const auto piece = [](std::string_view text) {
    return iovec{const_cast<char*>(text.data()), text.size()};
  };
  iovec pieces[] = {piece(program), piece(": "), piece(subject), piece(": "), piece(what), piece("\n")};
  if (subject.empty()) pieces[2] = pieces[3] = piece({});
  while (writev(STDERR_FILENO, pieces, sizeof pieces / sizeof pieces[0]) < 0 && errno == EINTR) {
  }
}

int EndWithFailureLine(std::string_view program, std::string_view subject) {
  try {
    throw;
  } catch (const DecompileError& refusal) {
    WriteFailureLine(program, {}, refusal.what());
  } catch (const EOutOfMemory&) {
    WriteFailureLine(program, {}, "memory exhausted");
  } catch (const std::bad_alloc&) {
    WriteFailureLine(program, {}, "memory exhausted");
  } catch (const EInOutError& error) {
    WriteFailureLine(program, subject, InOutWhat(error));
  } catch (const std::exception& error) {
    WriteFailureLine(program, subject, error.what());
  } catch (...) {
    WriteFailureLine(program, subject, "failed for a reason unknown");
  }
  return 1;
}
