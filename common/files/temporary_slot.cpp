/*
 * Keeps one temporary file's name in static storage for a signal handler to unlink, and blocks the
 * ending signals around registering it.
 */
#include "common/files/temporary_slot.h"

#include <limits.h>
#include <unistd.h>

#include <cstring>

namespace tabs {

namespace {

char registered_path[PATH_MAX];
volatile sig_atomic_t registered = 0;

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : kEndingSignals) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

bool RegisterTemporary(const char* path) {
  // Cleared before the copy and set after it, so a handler that runs between them finds nothing
  // registered rather than half a name.
  registered = 0;
  const std::size_t length = std::strlen(path);
  if (length >= sizeof registered_path) return false;
  std::memcpy(registered_path, path, length + 1);
  registered = 1;
  return true;
}

void UnregisterTemporary() { registered = 0; }

void RemoveRegisteredTemporary() {
  if (registered != 0) unlink(registered_path);
}

}  // namespace tabs
