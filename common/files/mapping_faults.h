// A file mapped into memory raises SIGBUS where a page is touched that the
// file no longer covers, because another process cut it short after it was
// mapped. For a run's input that is a read that failed, and it ends the run
// as one does: with the EInOutError report of an I/O error (code 1117) and
// exit code 1. A fault anywhere else keeps the action it had.
//
// The handler is the program's to install (ReportMappedInputFaults, from its
// entry); the reader only says which ranges are its input's.
#pragma once

#include <cstddef>
#include <string_view>

namespace tabs {

// Installs the SIGBUS handler that reports a fault in a watched mapping.
// Without it, such a fault ends the process by the signal.
void ReportMappedInputFaults();

// Makes `line` what a fault in a watched mapping writes, in place of the
// report: for the modes that end a failure with a line of their own. Call
// it before the first mapping is watched; `line` is copied (up to the
// report's capacity).
void SetMappedInputFaultMessage(std::string_view line);

// Watches [start, start + size) until UnwatchMapping(start). Up to eight
// mappings are watched at a time; a fault in any further one ends the
// process by the signal, as it would without this.
void WatchMapping(const void* start, std::size_t size);
void UnwatchMapping(const void* start);

}  // namespace tabs
