// A file mapped into memory raises SIGBUS where a page is touched that the
// file no longer covers, because another process cut it short after it was
// mapped. For a run's input that is a read that failed, and it ends the run
// as one does: with the EInOutError report of an I/O error (code 1117) and
// exit code 1. A fault anywhere else keeps the action it had.
#pragma once

#include <cstddef>

// Watches [start, start + size) until UnwatchMapping(start). Up to eight
// mappings are watched at a time; a fault in any further one ends the
// process by the signal, as it would without this.
void WatchMapping(const void* start, std::size_t size);
void UnwatchMapping(const void* start);
