// Texts written to files: a text written whole to an open descriptor, and a
// file written whole or not at all, as the decompiler and the check hand
// theirs out.
#pragma once

#include <signal.h>
#include <string>
#include <string_view>

#include "common/files/file_system.h"

namespace tabs {

// Writes all of `text` to the open `fd`, going on after an interrupted or
// partial write; false, with errno set, when a write fails.
bool WriteAll(FileSystem& file_system, int fd, std::string_view text);
// The same on the process's own descriptors (the standard streams), for the
// program's messages.
bool WriteText(int fd, std::string_view text);

// Writes `text` to `path` ("-": standard output, through the file system's
// standard streams). A regular file, or a path that names nothing yet, gets
// a new file beside it, which replaces it by rename only once every byte is
// written and closed; on any failure the file stays as it was and the new
// one is removed. The new file's name is registered while it exists, for
// a run ended by a signal to remove it (RegisterTemporary, below). The new
// file is made with the permission bits of the one it replaces (less the
// umask), or 0666 less the umask. A FIFO or a device is opened for writing only and
// written directly.
//
// A failure raises EInOutError with the failed call's errno.
void WriteTextFile(FileSystem& file_system, const std::string& path, std::string_view text);

// The same for a text written in pieces as it is made: Write() each piece,
// then Commit(). The pieces of a regular file, or of a path that names
// nothing yet, go to the new file beside it, which Commit() closes and
// renames; until then the file stays as it was, and a writer destroyed
// without Commit() (a failure) removes the new file. Standard output, a
// FIFO or a device is written directly. Opens in the constructor. Failures
// raise EInOutError as WriteTextFile does.
class TextFileWriter {
 public:
  TextFileWriter(FileSystem& file_system, const std::string& path);
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  void Write(std::string_view piece);
  void Commit();

 private:
  FileSystem& file_system_;
  std::string path_;
  std::string temporary_;  // the new file beside path_, or empty when written directly
  int fd_ = -1;            // open until Commit() or the destructor
};

// The name of the temporary file a run is writing, kept where a signal
// handler can reach it without allocating: a run ended by a signal such as
// SIGTERM or SIGHUP then removes it before it ends, and leaves no new file
// behind. The writer registers the name before it creates the file and
// unregisters it once the file is renamed into place or removed; the
// program installs the handler (RunProgram, common/cli/program_main.cpp), the library
// installs none.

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
