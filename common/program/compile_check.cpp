#include "common/program/compile_check.h"

#include <optional>

#include "common/files/memory_file_system.h"
#include "common/report/decompile_error.h"
#include "common/report/exceptions.h"

void CheckCompilesBack(Conversion convert, std::string_view text, std::string_view records,
                       std::size_t record_size, std::string_view file_name) {
  MemoryFileSystem file_system("input", text, "output", records);
  std::optional<std::string> raised;
  try {
    convert("input", "output", file_system);
  } catch (const Exception& error) {
    // The message is kept instead of passing the exception on, so that the branches below can
    // still report the record where compiling stopped.
    raised = error.Message();
  }
  const std::size_t written = file_system.OutputSize();
  const std::size_t at = file_system.MatchingSize();
  if (!raised && written == records.size() && at == written) return;

  // With 16-byte records, at = 37 gives record 2, and the first branch reports byte 5 of that
  // record.
  const std::size_t record = at / record_size;
  std::string what;
  if (at < written && at < records.size()) {
    what = "the decompiled text compiles to other bytes here, from byte " + std::to_string(at % record_size) +
           " of the record on";
  } else if (at < written) {
    what = "the decompiled text compiles to more records, from this one on";
  } else if (raised) {
    what = "the decompiled text stops compiling at this record: " + *raised;
  } else {
    what = "the decompiled text compiles to fewer records, none from this one on";
  }
  RefuseRecord(file_name, record, record_size, what + " (a fault of the decompiler)");
}
