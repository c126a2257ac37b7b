// The name of the temporary file a run is writing, kept where a signal
// handler can reach it without allocating: a run ended by a signal such as
// SIGTERM or SIGHUP then removes it before it ends, and leaves no new file
// behind. The writer registers the name before it creates the file and
// unregisters it once the file is renamed into place or removed; the
// program installs the handler (RunProgram, common/cli/program_main.cpp), the library
// installs none.
#pragma once

#include <signal.h>

namespace tabs {

// The signals that end a run and that it removes its temporary file on.
inline constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU};

// Blocks the ending signals while it lives, so that no handler runs between
// a file's creation and its registration, or its rename and unregistration.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Takes `path` as the file to remove; false, with nothing registered, when
// it is too long to keep (no such path can be created either). Call it with
// the ending signals held.
bool RegisterTemporary(const char* path);
// Forgets the registered file. Call it with the ending signals held.
void UnregisterTemporary();

// Removes the registered file, if any. Safe in a signal handler.
void RemoveRegisteredTemporary();

}  // namespace tabs
