/*
 * Builds the hover for one line of a table: the records of the program's output that its section
 * writes or its entry is read by, each shown as a table of fields and a hex dump. The line's kind
 * comes from the outline, the records from the library, and their bytes from the compile result. A
 * record the run did not write is explained by the first error of a fresh check, run at most once
 * per hover.
 */
#include "lsp/hover.h"

#include <algorithm>
#include <cstdio>

namespace tabs::lsp {
namespace {

using nlohmann::json;

enum class LineKind { kOther, kSection, kEntry, kUnreadEntry };

LineKind KindOfLine(const tabcompilers::Outline& outline, std::size_t line) {
  for (const tabcompilers::OutlineEntry& entry : outline.preamble) {
    if (entry.line == line) return LineKind::kUnreadEntry;
  }
  // The section whose lines hold `line`: the last one starting at or before it.
  const auto after = std::upper_bound(outline.sections.begin(), outline.sections.end(), line,
                                      [](std::size_t wanted, const auto& section) { return wanted < section.line; });
  if (after == outline.sections.begin()) return LineKind::kOther;
  const tabcompilers::OutlineSection& section = *(after - 1);
  if (section.line == line) return LineKind::kSection;
  const auto entry = std::lower_bound(section.entries.begin(), section.entries.end(), line,
                                      [](const auto& item, std::size_t wanted) { return item.line < wanted; });
  return entry != section.entries.end() && entry->line == line ? LineKind::kEntry : LineKind::kOther;
}

// A field's value for a code block: bytes that would break the block's
// lines or no terminal shows are written as \xNN.
std::string Printable(std::string_view value) {
  std::string out;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so that a literal one is not read as an escape. Bytes from
    // 0x80 up pass unchanged, so UTF-8 stays readable.
    if (byte < 0x20 || byte == 0x7F || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// The first error of the check: where a run stops.
struct Stop {
  std::optional<tabcompilers::Diagnostic> error;
};

// Checks the whole text again; the first error listed wins, and warnings are passed over.
Stop StopOf(tabcompilers::Program program, std::string_view text) {
  for (tabcompilers::Diagnostic& diagnostic : tabcompilers::Check(program, text).diagnostics) {
    if (diagnostic.severity == tabcompilers::Severity::kError) return {std::move(diagnostic)};
  }
  return {};
}

}  // namespace

// Each row holds sixteen bytes: its hex offset, the bytes in hex with three spaces for each
// missing one so that the character column lines up, then the printable ASCII bytes with '.' for
// the rest. Twenty bytes give two rows, the second at 0010 holding four.
std::string HexRows(std::string_view bytes) {
  std::string out;
  char cell[32];
  for (std::size_t row = 0; row < bytes.size(); row += 16) {
    std::snprintf(cell, sizeof cell, "%04zx ", row);
    out += cell;
    const std::size_t end = std::min(row + 16, bytes.size());
    for (std::size_t i = row; i < row + 16; ++i) {
      if (i < end) {
        std::snprintf(cell, sizeof cell, " %02x", static_cast<unsigned char>(bytes[i]));
        out += cell;
      } else {
        out += "   ";
      }
    }
    out += "  |";
    for (std::size_t i = row; i < end; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      out += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    }
    out += "|\n";
  }
  return out;
}

// A line that no record touches gets a sentence by its kind, or no hover at all if it is neither a
// section nor an entry. Otherwise the records are listed up to kMaxHoverRecords, and the rest are
// only counted.
json HoverOf(const Document& document, tabcompilers::Program program, const tabcompilers::Outline& outline,
             const tabcompilers::CompileResult& compiled, std::size_t line) {
  const std::size_t number = line + 1;  // the library's
  const LineKind kind = KindOfLine(outline, number);
  const std::vector<std::size_t> records = tabcompilers::RecordsOfLine(program, document.Text(), number);
  const tabcompilers::ProgramFacts facts = tabcompilers::Facts(program);
  std::string text;
  if (records.empty()) {
    switch (kind) {
      case LineKind::kOther: return nullptr;
      case LineKind::kUnreadEntry: text = "This entry stands before the first section: no run reads it."; break;
      case LineKind::kSection: text = "This section writes no record."; break;
      case LineKind::kEntry: text = "No record reads this entry."; break;
    }
  } else {
    const std::string_view what = kind == LineKind::kSection ? "This section writes" : "This entry is read by";
    text = std::string(what) + (records.size() == 1 ? " 1 record" : " " + std::to_string(records.size()) + " records") +
           " of " + std::string(facts.default_output) + ".\n";
    std::size_t shown = 0;
    std::optional<Stop> stop;  // found once, for the first record not written
    for (const std::size_t index : records) {
      if (shown == kMaxHoverRecords) {
        text += "\n…and " + std::to_string(records.size() - shown) + " more.\n";
        break;
      }
      ++shown;
      // The offset is the index times the record size: record 2, index 1, of 64-byte records
      // starts at offset 64.
      const std::size_t offset = index * facts.record_size;
      text += "\n**Record " + std::to_string(index + 1) + "** (offset " + std::to_string(offset) + ")";
      if (index >= compiled.record_count) {
        text += " is not written: the run stops before it";
        // The check runs for the first unwritten record only and is reused for the rest.
        if (!stop) stop = StopOf(program, document.Text());
        if (stop->error) {
          text += ", at line " + std::to_string(stop->error->line) + ": " + stop->error->message;
        }
        if (compiled.failure) {
          text += "\n\nThe run reports: " + compiled.failure->class_name + ": " + compiled.failure->message + ".";
        }
        text += "\n";
        continue;
      }
      const std::string_view bytes = std::string_view(compiled.records).substr(offset, facts.record_size);
      const std::vector<tabcompilers::RecordField> fields = tabcompilers::RecordFields(program, bytes);
      // The width is at least 5, the width of the 'Field' heading, so that the heading and the
      // names line up.
      std::size_t width = 5;
      for (const tabcompilers::RecordField& field : fields) width = std::max(width, field.name.size());
      text += "\n```text\n";
      text += Padded("Field", width) + "  Offset  Size  Value\n";
      for (const tabcompilers::RecordField& field : fields) {
        text += Padded(field.name, width) + "  " + Padded(std::to_string(field.offset), 6) + "  " +
                Padded(std::to_string(field.size), 4) + "  " + Printable(field.value) + "\n";
      }
      text += "```\n\n```text\n" + HexRows(bytes) + "```\n";
    }
  }
  return {{"contents", {{"kind", "markdown"}, {"value", text}}}};
}

}  // namespace tabs::lsp
