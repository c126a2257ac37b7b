#include "common/decompile/decompiler.h"

#include <optional>

#include "common/check/check_output.h"
#include "common/files/memory_file_system.h"
#include "common/report/exceptions.h"

namespace tabs {

void RefuseRecord(std::string_view file_name, std::size_t record, std::size_t record_size,
                  std::string_view what) {
  std::string message(file_name);
  message += ": record " + std::to_string(record) + " (offset " +
             std::to_string(record * record_size) + "): ";
  message += what;
  throw DecompileError(std::move(message));
}

void RequireWholeRecords(std::string_view records, std::size_t record_size, std::string_view file_name) {
  if (const std::size_t rest = records.size() % record_size; rest != 0) {
    RefuseRecord(file_name, records.size() / record_size, record_size,
                 "the file ends " + std::to_string(rest) + " bytes into this record, a compiled file holds whole " +
                     std::to_string(record_size) + "-byte records");
  }
}

void CheckCompilesBack(Conversion convert, std::string_view text, std::string_view records,
                       std::size_t record_size, std::string_view file_name) {
  MemoryFileSystem file_system("input", text, "output", records);
  std::optional<std::string> raised;
  try {
    convert("input", "output", file_system);
  } catch (const EOutOfMemory&) {
    throw;
  } catch (const Exception& error) {
    raised = error.Message();
  }
  const std::size_t written = file_system.OutputSize();
  const std::size_t at = file_system.MatchingSize();
  if (!raised && written == records.size() && at == written) return;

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

namespace {

// The program's text of `records`, checked to compile back to them.
std::string CheckedText(const DecompilerParts& program, std::string_view records, std::string_view file_name) {
  std::string text = program.text(records, file_name);
  CheckCompilesBack(program.convert, text, records, program.record_size, file_name);
  return text;
}

}  // namespace

std::string DecompileWith(const DecompilerParts& program, std::string_view records, std::string_view file_name,
                          DecompileFormat format) {
  std::string text = CheckedText(program, records, file_name);
  if (format == DecompileFormat::kIni) return text;
  // The text has done its part: its memory goes before the table's is
  // taken, so that the two are never held at once.
  std::string().swap(text);
  // The same records again, which the text has shown to be sound.
  return FormattedWhole([&](OutputPieces& out) { program.table(records, file_name, TableFormatOf(format), out); });
}

void WriteDecompiledWith(const DecompilerParts& program, std::string_view records, std::string_view file_name,
                         DecompileFormat format, OutputPieces& out) {
  std::string text = CheckedText(program, records, file_name);
  if (format != DecompileFormat::kIni) {
    std::string().swap(text);
    program.table(records, file_name, TableFormatOf(format), out);
    return;
  }
  // The text, held already, goes on a piece at a time, so that no copy of
  // it is held beside it.
  for (std::size_t at = 0; at < text.size(); at += OutputPieces::kPieceSize) {
    out.text().append(std::string_view(text).substr(at, OutputPieces::kPieceSize));
    out.Done();
  }
}

}  // namespace tabs
