#include "common/program/compile_check.h"

#include <algorithm>
#include <optional>

#include "common/files/memory_file_system.h"
#include "common/report/decompile_error.h"
#include "common/report/exceptions.h"

void CheckCompilesBack(Conversion convert, std::string_view text, std::string_view records,
                       std::size_t record_size, std::string_view file_name) {
  MemoryFileSystem file_system("input", text, "output", records.size());
  std::optional<std::string> raised;
  try {
    convert("input", "output", file_system);
  } catch (const Exception& error) {
    raised = error.Message();
  }
  const std::string_view output = file_system.Output();
  if (!raised && output == records) return;

  const auto [mismatch, ignored] = std::mismatch(output.begin(), output.end(), records.begin(), records.end());
  const auto at = static_cast<std::size_t>(mismatch - output.begin());
  const std::size_t record = at / record_size;
  std::string what;
  if (at < output.size() && at < records.size()) {
    what = "the decompiled text compiles to other bytes here, from byte " + std::to_string(at % record_size) +
           " of the record on";
  } else if (at < output.size()) {
    what = "the decompiled text compiles to more records, from this one on";
  } else if (raised) {
    what = "the decompiled text stops compiling at this record: " + *raised;
  } else {
    what = "the decompiled text compiles to fewer records, none from this one on";
  }
  RefuseRecord(file_name, record, record_size, what + " (a fault of the decompiler)");
}
