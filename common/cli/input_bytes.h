// The input of a mode that reads a whole file and writes no record file
// (the check, the decompiler): its bytes, or why they cannot be had, in the
// system's words, for a message of the form "FILE: PROBLEM".
#pragma once

#include <optional>
#include <string>

#include "common/files/file_system.h"
#include "common/files/read_file.h"

struct InputBytes {
  std::optional<FileContents> contents;  // set when the file could be read
  std::string problem;                   // else why not
};

// Reads `path` ("-": standard input, through `file_system`). A missing
// file is a problem here, as is a directory.
InputBytes ReadInputBytes(const std::string& path, FileSystem& file_system);

// How a file appears in messages: "<stdin>" for "-".
std::string ShownName(const std::string& path);
