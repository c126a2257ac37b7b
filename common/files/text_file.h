// A text written whole or not at all: what the decompiler hands out.
#pragma once

#include <string>
#include <string_view>

#include "common/files/file_system.h"

// Writes `text` to `path` ("-": standard output, through the file system's
// standard streams). A regular file, or a path that names nothing yet, gets
// a new file beside it, which replaces it by rename only once every byte is
// written and closed; on any failure the file stays as it was and the new
// one is removed. The new file's name is registered while it exists, for
// a run ended by a signal to remove it (temporary_slot.h). The new file is made with the permission bits of the one
// it replaces (less the umask), or 0666 less the umask. A
// FIFO or a device is opened for writing only and written directly.
//
// A failure raises EInOutError with the failed call's errno.
void WriteTextFile(FileSystem& file_system, const std::string& path, std::string_view text);
