/*
 * Parses INI text line by line into sections and entries kept in file order, plus maps from
 * lower-cased names to the index of the first section or key of that name. Blanks are trimmed from
 * each line, and lines before the first section are dropped. Lookups lower-case the query and go
 * through those maps, so a later repeat of a section or key stays in Sections() but is never
 * found.
 */
#include "fuzz/ini_reference.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

Text Trim(Text text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && Blank(text[begin])) ++begin;
  while (end > begin && Blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

// Only ASCII A to Z are folded, so bytes of 0x80 and up compare exactly as they are.
std::string IniReference::Lower(Text name) {
  std::string lower(name);
  for (char& c : lower) {
    if ('A' <= c && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}

IniReference::IniReference(Text file) {
  if (file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = at;
    while (end < file.size() && file[end] != '\n' && file[end] != '\r') ++end;
    const Text line = Trim(file.substr(at, end - at));
    at = end + 1;
    // A '\r' followed by '\n' ends one line, not two, while a lone '\r' or '\n' each ends one, so
    // "a\r\r\nb" gives the lines "a", "" and "b".
    if (end + 1 < file.size() && file[end] == '\r' && file[end + 1] == '\n') ++at;

    if (line.empty() || line[0] == ';') {
      // blank line or comment (a section line cannot start with ';')
    } else if (line[0] == '[') {
      Text name = line.substr(1);
      // The name runs to the first ']' or, with none, to the line's end, and text after ']' is
      // ignored, so "[ A ]x" names the section "A".
      name = Trim(name.substr(0, name.find(']')));
      // emplace leaves an existing entry alone, so the map keeps the first section of each
      // lower-cased name.
      first_section_.emplace(Lower(name), sections_.size());
      sections_.push_back({name, {}});
      // first_key_ stays parallel to sections_, with one key map per section.
      first_key_.emplace_back();
    } else if (!sections_.empty()) {
      const std::size_t equals = line.find('=');
      const Text key = Trim(line.substr(0, equals));
      Text value = equals == Text::npos ? Text() : Trim(line.substr(equals + 1));
      // Quotes are stripped only when the same quote opens and closes the value, so a lone quote
      // character stays as it is.
      if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
        value = value.substr(1, value.size() - 2);
      }
      first_key_.back().emplace(Lower(key), sections_.back().entries.size());
      sections_.back().entries.push_back({key, value});
    }
  }
}

const IniReference::Section* IniReference::FindSection(Text name) const {
  const auto found = first_section_.find(Lower(name));
  return found == first_section_.end() ? nullptr : &sections_[found->second];
}

std::optional<Text> IniReference::FindValue(Text section, Text key) const {
  const auto found = first_section_.find(Lower(section));
  if (found == first_section_.end()) return std::nullopt;
  const auto& keys = first_key_[found->second];
  const auto entry = keys.find(Lower(key));
  if (entry == keys.end()) return std::nullopt;
  return sections_[found->second].entries[entry->second].value;
}
