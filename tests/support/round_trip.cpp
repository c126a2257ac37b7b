#include "tests/support/round_trip.h"

#include "common/report/decompile_error.h"
#include "common/report/exceptions.h"
#include "tests/support/temp_dir.h"

Compiled Compile(Conversion convert, const std::string& text) {
  TempDir dir;
  WriteFile(dir / "input", text);
  Compiled compiled;
  try {
    convert(dir / "input", dir / "output", RealFileSystem());
  } catch (const Exception& error) {
    compiled.error = error.Message();
  }
  compiled.records = ReadFile(dir / "output");
  return compiled;
}

std::string Refusal(Decompiler decompile, const std::string& records, std::string* text) {
  try {
    std::string decompiled = decompile(records, "name.dat");
    if (text != nullptr) *text = std::move(decompiled);
  } catch (const DecompileError& error) {
    return error.what();
  }
  return "";
}
