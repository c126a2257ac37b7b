// What a program sets up for its whole process before it reads its command
// line, whatever the mode:
//
// - SIGXFSZ ignored, so that a file-size limit fails the write with EFBIG,
//   which the run reports, instead of killing the process;
// - the bus-error handler, so that an input cut short while mapped ends
//   the run as a failed read does (common/files/mapping_faults.h);
// - descriptors 0, 1 and 2 open. One that was closed is opened on
//   /dev/null, so that no file the run opens lands there and is taken for
//   a standard stream; the run still knows it was closed.
#pragma once

#include <optional>

struct ClosedStreams {
  bool input = false;   // standard input was closed at the start
  bool output = false;  // standard output was closed at the start
};

// Which standard streams were closed, or nothing when a closed one could
// not be filled (errno set).
std::optional<ClosedStreams> SetUpProcess();

// For the modes that write a text by rename (the check's -o FILE, the
// decompiler): a run ended by SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM,
// SIGTERM or SIGXCPU removes the temporary file it is writing
// (common/files/temporary_slot.h) and then ends by that signal, as it would
// have without. A signal ignored when the program started stays ignored.
void RemoveTemporaryFileOnEndingSignals();
