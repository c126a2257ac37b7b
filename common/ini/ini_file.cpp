#include "common/ini/ini_file.h"

TIniFile::TIniFile(std::string file_name, FileSystem& file_system)
    : file_name_(std::move(file_name)), file_system_(file_system) {}

const IniIndex& TIniFile::ReadAndIndex() {
  contents_ = ReadWholeFile(file_system_, file_name_.c_str());
  index_ = IniIndex::Build(contents_ ? contents_->AsText() : Text());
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

