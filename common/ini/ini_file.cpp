#include "common/ini/ini_file.h"

namespace tabs {

IniFile::IniFile(std::string file_name, FileSystem& file_system)
    : file_name_(std::move(file_name)), file_system_(file_system) {}

IniIndex& IniFile::ReadAndIndex() {
  contents_ = ReadWholeFile(file_system_, file_name_.c_str());
  index_ = IniIndex::Build(contents_ ? contents_->AsText() : Text());
  return *index_;
}

void IniFile::ListSectionNames(StringList& list) {
  list.Clear();
  Index().AppendSectionNames(list);
}

void IniFile::ListKeyNames(Text section, StringList& list) {
  list.Clear();
  Index().AppendKeyNames(section, list);
}

}  // namespace tabs
