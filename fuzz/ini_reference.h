// A second, deliberately plain reading of INI text by the rules of
// common/ini/ini_file.h, for the fuzz targets to compare against: it walks the
// bytes one at a time and looks names up in standard maps on lower-cased
// copies. Every name and value views the bytes it was given.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/text/text.h"

using namespace tabs;

class IniReference {
 public:
  explicit IniReference(Text file);

  struct Entry {
    Text key;
    Text value;
  };
  struct Section {
    Text name;
    std::vector<Entry> entries;
  };

  // Every section in file order, repeats included.
  const std::vector<Section>& Sections() const { return sections_; }
  // The first section whose name matches with ASCII case ignored.
  const Section* FindSection(Text name) const;
  // The value of the first matching key of the first matching section.
  std::optional<Text> FindValue(Text section, Text key) const;

 private:
  static std::string Lower(Text name);

  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> first_section_;
  // Per section, lower-cased key -> index of its first entry.
  std::vector<std::unordered_map<std::string, std::size_t>> first_key_;
};
