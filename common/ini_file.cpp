/*
 * Reads the named file through the file system on first use, indexes it once, and answers section
 * listings, key listings and reads of text, numbers and flags from that index.
 */
#include "common/ini_file.h"

#include "common/parse_integer.h"

TIniFile::TIniFile(std::string file_name, FileSystem& file_system)
    : file_name_(std::move(file_name)), file_system_(file_system) {}

const IniIndex& TIniFile::Index() {
  if (index_ == nullptr) {
    // Kept in a member because the index refers into these bytes; an unreadable file is indexed as
    // empty text.
    contents_ = ReadWholeFile(file_system_, file_name_.c_str());
    index_ = IniIndex::Build(contents_ ? contents_->AsText() : Text());
  }
  return *index_;
}

void TIniFile::ListSectionNames(TStringList& list) {
  list.Clear();
  Index().AppendSectionNames(list);
}

void TIniFile::ListKeyNames(Text section, TStringList& list) {
  list.Clear();
  Index().AppendKeyNames(section, list);
}

Text TIniFile::ReadText(Text section, Text key, Text fallback) {
  return Index().FindValue(section, key).value_or(fallback);
}

std::int32_t TIniFile::ReadNumber(Text section, Text key, std::int32_t fallback) {
  return ParseIntegerOr(ReadText(section, key, Text()), fallback);
}

bool TIniFile::ReadFlag(Text section, Text key, bool fallback) {
  // Any nonzero number reads as true.
  return ReadNumber(section, key, fallback ? 1 : 0) != 0;
}
