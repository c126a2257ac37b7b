// The default exception report: the last-resort handler that ends a run.
//
// Linux has no message box, so the box's caption and text go to standard
// error as one write:
//
//   Anwendungsfehler
//   Exception EConvertError in Modul waretab bei 00012A4C.
//   '$0G' ist kein gültiger Integerwert.
//
// The text is "Exception <class> in Modul <module> bei <address>.\n<message>"
// plus "." when the message is not empty and does not end with one, cut
// after 1023 bytes. The module is the running program's file name without
// its directory, the address the raising code's, counted from the program's
// load address, as eight upper-case hex digits.
#pragma once

#include <cstddef>
#include <cstdint>

#include <string_view>

#include "common/report/exceptions.h"

namespace tabs {

inline constexpr std::size_t kReportTextLimit = 1023;
// Caption line, text and final line feed.
inline constexpr std::size_t kReportCapacity = 17 + kReportTextLimit + 1;

// Formats the whole report into `out` (kReportCapacity bytes) and returns
// its length. Allocates nothing.
std::size_t FormatReport(const Exception& exception, std::string_view module, std::uintptr_t offset,
                         char* out);

// Formats the report of `exception` for the running program into `out`
// (kReportCapacity bytes) and returns its length. Allocates nothing.
std::size_t PrepareReport(const Exception& exception, char* out);

// The same for a run inside another program, as `module` runs it: the
// address is counted from the load address of the image that holds the
// raising code.
std::size_t PrepareReport(const Exception& exception, std::string_view module, char* out);

// Writes `length` bytes of a prepared report to standard error. Safe in a
// signal handler. A standard error whose reader has gone does not end the
// process by SIGPIPE: the write fails, and the run still ends with its exit
// code.
void WriteReport(const char* report, std::size_t length);

// Writes the report of `exception` to standard error. Allocates nothing.
void ReportException(const Exception& exception);

// The running program's file name without its directory, as the report
// names it; the program's other messages name it so too.
std::string_view ProgramFileName();

}  // namespace tabs
