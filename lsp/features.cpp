/*
 * Turns the library's results for one document into the protocol's answers: diagnostics, quick
 * fixes, document symbols, folding ranges and completions. The library counts lines from 1 and
 * places text by line, column and byte length. Each function converts these through the document's
 * PositionMapper into the client's units, and reads names and values from the document's own
 * bytes. Diagnostics are written as JSON text, and each one with a fix is kept whole, so that
 * CodeActionsOf can hand the client back the object it was sent.
 */
#include "lsp/features.h"

#include <unordered_set>

#include "lsp/json_reader.h"
#include "lsp/json_text.h"

namespace tabs::lsp {
namespace {

using nlohmann::json;

// The protocol's SymbolKind and CompletionItemKind values used here.
constexpr int kSymbolNamespace = 3;
constexpr int kSymbolField = 8;
constexpr int kCompletionField = 5;
constexpr int kCompletionModule = 9;
constexpr int kCompletionProperty = 10;

// A library range's line and column go through the mapper to a byte offset, and its length counts
// bytes from there. The view points into the document's text and lasts only while the document is
// unchanged.
std::string_view BytesOf(const Document& document, const PositionMapper& mapper, const tabcompilers::TextRange& range) {
  const std::size_t start = mapper.OffsetOfColumn(range.line, range.column);
  return document.Text().substr(start, range.length);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = Lower(c);
  return folded;
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceLength(text.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

// Both ends count, so ranges that only touch still meet: a fix over (2,0)-(2,5) is offered for an
// empty range at (2,5).
bool Meets(const Range& a, const Range& b) { return a.start <= b.end && b.start <= a.end; }

}  // namespace

// Each object is built in `item` before it is appended, because one with a fix is also stored
// whole in `fixable`. Every severity other than error is published as a warning.
PublishedCheck DiagnosticsOf(const Document& document, tabcompilers::Program program,
                             const tabcompilers::CheckResult& check, Encoding encoding) {
  PublishedCheck published;
  PositionMapper mapper = document.Mapper(encoding);
  const std::string_view source = tabcompilers::Facts(program).name;
  std::string& out = published.diagnostics;
  out.clear();
  out.reserve(check.diagnostics.size() * 320 + 2);
  out += '[';
  std::string item;
  for (const tabcompilers::Diagnostic& diagnostic : check.diagnostics) {
    const Range range = mapper.RangeOf({diagnostic.line, diagnostic.column, diagnostic.length});
    item.clear();
    item += "{\"range\":";
    AppendJsonRange(item, range);
    item += diagnostic.severity == tabcompilers::Severity::kError ? ",\"severity\":1" : ",\"severity\":2";
    item += ",\"code\":";
    AppendJsonString(item, diagnostic.kind);
    item += ",\"source\":";
    AppendJsonString(item, source);
    item += ",\"message\":";
    AppendJsonString(item, diagnostic.message);
    if (diagnostic.related) {
      item += ",\"relatedInformation\":[{\"location\":{\"uri\":";
      AppendJsonString(item, document.Uri());
      item += ",\"range\":";
      AppendJsonRange(item, mapper.RangeOf(diagnostic.related->range));
      item += "},\"message\":";
      AppendJsonString(item, diagnostic.related->message);
      item += "}]";
    }
    // The fix rides in `data`. The four closing braces end edit, fix, data and the diagnostic, so
    // the stored `item` is a whole object.
    if (diagnostic.fix) {
      const Range edit_range = mapper.RangeOf(diagnostic.fix->range);
      item += ",\"data\":{\"fix\":{\"title\":";
      AppendJsonString(item, diagnostic.fix->title);
      item += ",\"edit\":{\"range\":";
      AppendJsonRange(item, edit_range);
      item += ",\"newText\":";
      AppendJsonString(item, diagnostic.fix->replacement);
      item += "}}}}";
      published.fixable.push_back({range, item, diagnostic.fix->title, edit_range, diagnostic.fix->replacement});
    } else {
      item += '}';
    }
    if (out.size() > 1) out += ',';
    out += item;
  }
  out += ']';
  return published;
}

// Makes one preferred quick fix for each fix whose diagnostic meets `range`, with an edit to `uri`
// only. The diagnostic is parsed back from the text it was published as.
json CodeActionsOf(const std::string& uri, const std::vector<Fixable>& fixable, const Range& range) {
  json actions = json::array();
  for (const Fixable& fix : fixable) {
    if (!Meets(fix.range, range)) continue;
    const json edit = {{"range", RangeJson(fix.edit_range)}, {"newText", fix.new_text}};
    actions.push_back({{"title", fix.title},
                       {"kind", "quickfix"},
                       {"diagnostics", json::array({ReadJson(fix.diagnostic).value})},
                       {"isPreferred", true},
                       {"edit", {{"changes", {{uri, json::array({edit})}}}}}});
  }
  return actions;
}

// Entries before the first section come first at the top level, marked unread; each section holds
// its entries as children. A symbol's range runs from column 0 of its first line to the end of its
// last line's text.
json DocumentSymbolsOf(const Document& document, const tabcompilers::Outline& outline, Encoding encoding) {
  PositionMapper mapper = document.Mapper(encoding);
  const LineIndex& lines = document.Lines();
  // A line's range, from its start to the end of its text (line 1-based).
  const auto line_end = [&](std::size_t line) {
    return mapper.PositionOf(lines.LineStart(line - 1) + lines.LineText(document.Text(), line - 1).size());
  };
  const auto entry_symbol = [&](const tabcompilers::OutlineEntry& entry, bool read) {
    const std::string_view key = BytesOf(document, mapper, entry.key);
    const Range selection = mapper.RangeOf(entry.key);
    const Range whole{{entry.line - 1, 0}, line_end(entry.line)};
    std::string detail(BytesOf(document, mapper, entry.value));
    if (!read) detail = "before the first section: no run reads it";
    return json{{"name", key.empty() ? std::string("(empty key)") : std::string(key)},
                {"detail", detail},
                {"kind", kSymbolField},
                {"range", RangeJson(whole)},
                {"selectionRange", RangeJson(selection)}};
  };
  json symbols = json::array();
  for (const tabcompilers::OutlineEntry& entry : outline.preamble) symbols.push_back(entry_symbol(entry, false));
  for (const tabcompilers::OutlineSection& section : outline.sections) {
    const std::string_view name = BytesOf(document, mapper, section.name);
    const Range selection = mapper.RangeOf(section.name);
    json children = json::array();
    for (const tabcompilers::OutlineEntry& entry : section.entries) children.push_back(entry_symbol(entry, true));
    // Where a section's last line comes before its own line, taking the larger keeps the range
    // from ending before it starts.
    const std::size_t last = std::max(section.last_line, section.line);
    const Range whole{{section.line - 1, 0}, line_end(last)};
    symbols.push_back({{"name", name.empty() ? std::string("(empty name)") : std::string(name)},
                       {"kind", kSymbolNamespace},
                       {"range", RangeJson(whole)},
                       {"selectionRange", RangeJson(selection)},
                       {"children", std::move(children)}});
  }
  return symbols;
}

json FoldingRangesOf(const Document& document, const tabcompilers::Outline& outline) {
  json ranges = json::array();
  const LineIndex& lines = document.Lines();
  for (const tabcompilers::OutlineSection& section : outline.sections) {
    std::size_t last = std::min(section.last_line, lines.LineCount());
    while (last > section.line) {
      const std::string_view text = lines.LineText(document.Text(), last - 1);
      bool blank = true;
      for (const char c : text) blank = blank && IsBlank(c);
      if (!blank) break;
      --last;
    }
    if (last > section.line) ranges.push_back({{"startLine", section.line - 1}, {"endLine", last - 1}});
  }
  return ranges;
}

// Only the text before the cursor decides. Past a byte order mark on the first line and the
// leading blanks, a '[' asks for section names and anything else for keys. Each item replaces from
// where the name starts to the cursor: for '  [Ma' with the cursor at its end, lead is 2, the name
// starts at byte 3, the prefix is 'ma', and 'Main' replaces columns 3 to 5.
json CompletionsAt(const Document& document, const tabcompilers::Outline& outline,
                   std::optional<tabcompilers::Program> program, Position position, Encoding encoding) {
  json list = {{"isIncomplete", false}, {"items", json::array()}};
  const LineIndex& lines = document.Lines();
  if (position.line >= lines.LineCount()) return list;
  const std::string_view content = lines.LineText(document.Text(), position.line);
  // The cursor's column, given in the client's units, becomes a byte count so that `before` ends
  // at the cursor.
  const std::string_view before = content.substr(0, ByteOfUnits(content, position.character, encoding));
  std::size_t lead = position.line == 0 && before.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (lead < before.size() && IsBlank(before[lead])) ++lead;
  std::string_view typed = before.substr(lead);
  const std::size_t line_number = position.line + 1;  // the library's

  PositionMapper mapper = document.Mapper(encoding);
  struct Candidate {
    std::string_view label;
    int kind;
    const char* detail;
  };
  std::vector<Candidate> candidates;
  std::size_t replaced_from = lead;  // the byte of the line where the completed name starts
  if (typed.starts_with('[')) {
    if (typed.find(']') != std::string_view::npos) return list;
    typed.remove_prefix(1);
    ++replaced_from;
    for (const tabcompilers::OutlineSection& section : outline.sections) {
      if (section.line == line_number) continue;  // the name being typed
      candidates.push_back({BytesOf(document, mapper, section.name), kCompletionModule, "section of the table"});
    }
  } else {
    // A comment line gets nothing, and so does a line with an '=' before the cursor, which puts
    // the cursor in a value.
    if (typed.starts_with(';') || typed.find('=') != std::string_view::npos) return list;
    if (program) {
      for (const std::string_view name : tabcompilers::KeyNames(*program)) {
        candidates.push_back({name, kCompletionProperty, "key a run reads in every section"});
      }
    }
    const auto add_keys = [&](const std::vector<tabcompilers::OutlineEntry>& entries) {
      for (const tabcompilers::OutlineEntry& entry : entries) {
        // The entry on the cursor's line is the key being typed; offering it would offer the
        // partial text itself.
        if (entry.line == line_number) continue;
        candidates.push_back({BytesOf(document, mapper, entry.key), kCompletionField, "key of the table"});
      }
    };
    add_keys(outline.preamble);
    for (const tabcompilers::OutlineSection& section : outline.sections) add_keys(section.entries);
  }

  const std::string prefix = Folded(typed);
  const Range replaced{{position.line, UnitsOf(content.substr(0, replaced_from), encoding)},
                       {position.line, UnitsOf(before, encoding)}};
  const json replaced_json = RangeJson(replaced);
  std::unordered_set<std::string> seen;
  json& items = list["items"];
  for (const Candidate& candidate : candidates) {
    if (candidate.label.empty() || !ValidUtf8(candidate.label)) continue;  // nothing a client could insert as is
    std::string folded = Folded(candidate.label);
    // Labels that fold alike are offered once, and the first one wins. The program's key names
    // come before the table's keys, so their spelling is kept.
    if (!folded.starts_with(prefix) || !seen.insert(std::move(folded)).second) continue;
    // The cap is checked only when another distinct match is found, so isIncomplete means one
    // really was left out.
    if (items.size() == kMaxCompletions) {
      list["isIncomplete"] = true;
      break;
    }
    items.push_back({{"label", candidate.label},
                     {"kind", candidate.kind},
                     {"detail", candidate.detail},
                     {"textEdit", {{"range", replaced_json}, {"newText", candidate.label}}}});
  }
  return list;
}

}  // namespace tabs::lsp
