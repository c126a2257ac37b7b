/*
 * Holds a document's text together with a line index that every edit updates, counting edits in
 * revision_. Also guesses from a document's name or first line which tab compiler program it
 * belongs to. A whole replacement rebuilds the index. A range edit maps both positions to byte
 * offsets through Mapper in the given encoding, then patches the text and the index over the same
 * span.
 */
#include "lsp/document.h"

#include <utility>

namespace tabs::lsp {

Document::Document(std::string uri, std::string text, std::int64_t version)
    : uri_(std::move(uri)), text_(std::move(text)), lines_(text_), version_(version) {}

void Document::Replace(std::string text) {
  text_ = std::move(text);
  lines_.Rebuild(text_);
  ++revision_;
}

void Document::ReplaceRange(Position start, Position end, std::string_view text, Encoding encoding) {
  const PositionMapper mapper = Mapper(encoding);
  std::size_t from = mapper.OffsetOf(start);
  std::size_t to = mapper.OffsetOf(end);
  // A reversed range is put in order, not rejected, so an end before the start replaces the same
  // span.
  if (to < from) std::swap(from, to);
  text_.replace(from, to - from, text);
  // Edit gets the already changed text, the offset, the removed length and the inserted length.
  lines_.Edit(text_, from, to - from, text.size());
  ++revision_;
}

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded, so `prefix` must already be lower case.
bool StartsFolded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<tabcompilers::Program> ProgramOfName(std::string_view uri) {
  // find_last_of gives npos when there is no '/', and npos + 1 wraps to 0.
  std::string_view name = uri.substr(uri.find_last_of('/') + 1);  // whole uri where there is no '/'
  name = name.substr(0, name.find_first_of("?#"));
  if (StartsFolded(name, "items.")) return tabcompilers::Program::kWaretab;
  if (StartsFolded(name, "versions.")) return tabcompilers::Program::kReltab;
  return std::nullopt;
}

std::optional<tabcompilers::Program> ProgramOfFirstLine(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::string_view line = TrimBlanks(text.substr(0, text.find_first_of("\r\n")));
  if (!line.starts_with(';')) return std::nullopt;
  line = TrimBlanks(line.substr(1));
  if (!StartsFolded(line, "program")) return std::nullopt;
  // "program" has seven letters, so substr(7) drops them; "; Program : waretab" leaves "waretab"
  // to pass to ProgramNamed.
  line = TrimBlanks(line.substr(7));
  if (!line.starts_with(':')) return std::nullopt;
  return tabcompilers::ProgramNamed(TrimBlanks(line.substr(1)));
}

}  // namespace tabs::lsp
