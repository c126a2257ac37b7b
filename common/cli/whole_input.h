// The input of the check and of the decompiler: opened once, read whole.
#pragma once

#include <string>

#include "common/files/file_system.h"
#include "common/files/read_file.h"

// Reads `path` ("-": standard input, through `file_system`). A missing file
// or a directory is an error here: there is nothing to read. Raises
// EInOutError with the failed call's errno, or EOutOfMemory.
FileContents ReadWholeInput(FileSystem& file_system, const std::string& path);
