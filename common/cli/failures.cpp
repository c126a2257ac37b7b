/*
 * Turns an exception in flight into the end of a run. RunReported passes any throw to the report
 * module and returns 1. EndWithFailureLine rethrows the current exception to sort it into one line
 * on standard error, which WriteFailureLine sends with a single writev.
 */
#include "common/cli/failures.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "common/decompile/decompiler.h"
#include "common/report/current_exception.h"
#include "common/report/error_codes.h"
#include "common/report/exceptions.h"
#include "common/report/report.h"

namespace tabs {

int RunReported(const std::function<void()>& conversion) {
  try {
    conversion();
    return 0;
  } catch (...) {
    UseCurrentException([](const Exception& exception) { ReportException(exception); });
  }
  return 1;
}

namespace {

// What a failed file operation was, in the system's English words.
const char* InOutWhat(const EInOutError& error) {
  // A nonzero error number wins. Otherwise the partial-write code reads as "short write", and any
  // other code as EIO's text.
  if (error.ErrorNumber() != 0) return std::strerror(error.ErrorNumber());
  return error.Code() == kPartialWriteCode ? "short write" : std::strerror(EIO);
}

}  // namespace

void WriteFailureLine(std::string_view program, std::string_view subject, std::string_view what) {
  const auto piece = [](std::string_view text) {
    return iovec{const_cast<char*>(text.data()), text.size()};
  };
  iovec pieces[] = {piece(program), piece(": "), piece(subject), piece(": "), piece(what), piece("\n")};
  // An empty subject blanks both its piece and the ": " after it, giving "PROGRAM: WHAT".
  if (subject.empty()) pieces[2] = pieces[3] = piece({});
  // The write is retried only when a signal interrupts it; any other result ends the loop.
  while (writev(STDERR_FILENO, pieces, sizeof pieces / sizeof pieces[0]) < 0 && errno == EINTR) {
  }
}

int EndWithFailureLine(std::string_view program, std::string_view subject) {
  try {
    // Must run inside a catch handler: the bare throw rethrows the exception being handled. The
    // refusal and memory handlers come before the general ones, so those lines name no subject.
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

}  // namespace tabs
