#pragma once

#include <string>

// Compiles the version list at `input` into the version record file at
// `output`: one record per section. The sections are listed before the
// output is created. Raises the first error it meets; the records written
// before it stay in the file.
void ConvertVersions(const std::string& input, const std::string& output);
