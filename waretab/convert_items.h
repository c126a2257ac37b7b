#pragma once

#include <string>

// Compiles the item list at `input` into the item record file at `output`:
// one record per key of every section but the first one named "Default".
// The output is created before the input is read. Raises the first error it
// meets; the records written before it stay in the file.
void ConvertItems(const std::string& input, const std::string& output);
