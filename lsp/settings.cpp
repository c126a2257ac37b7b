#include "lsp/settings.h"

namespace tabs::lsp {
namespace {

using nlohmann::json;

// The setting `name` in `value`: the member of its "tabcompilers" object,
// or the dotted name at the top.
const json* Find(const json& value, const std::string& name) {
  if (!value.is_object()) return nullptr;
  const auto group = value.find("tabcompilers");
  if (group != value.end() && group->is_object()) {
    const auto member = group->find(name);
    if (member != group->end()) return &*member;
  }
  const auto dotted = value.find("tabcompilers." + name);
  return dotted != value.end() ? &*dotted : nullptr;
}

}  // namespace

SettingsRead ReadSettings(const json& value) {
  SettingsRead read;
  // An empty "tabcompilers" object is settings too: all at their defaults.
  read.present = value.is_object() && value.contains("tabcompilers") && value["tabcompilers"].is_object();
  if (const json* warnings = Find(value, "warnings"); warnings != nullptr && !warnings->is_null()) {
    read.present = true;
    bool all_strings = warnings->is_array();
    if (all_strings) {
      for (const json& item : *warnings) all_strings = all_strings && item.is_string();
    }
    if (all_strings) {
      for (const json& item : *warnings) {
        std::string name = item.get<std::string>();
        // "-Wno-x" and "no-x" alike: the -W that some users write is dropped.
        if (name.starts_with("-W")) name.erase(0, 2);
        read.settings.warnings.push_back(std::move(name));
      }
    } else {
      read.faults.push_back("tabcompilers.warnings must be a list of strings (such as \"no-repeated-key\"); it is ignored");
    }
  }
  if (const json* strict = Find(value, "strict"); strict != nullptr && !strict->is_null()) {
    read.present = true;
    if (strict->is_boolean()) {
      read.settings.strict = strict->get<bool>();
    } else {
      read.faults.push_back("tabcompilers.strict must be true or false; it is ignored");
    }
  }
  if (const json* program = Find(value, "program"); program != nullptr && !program->is_null()) {
    read.present = true;
    if (program->is_string() && program->get_ref<const std::string&>().empty()) {
      // "" chooses no program, as leaving the setting out does.
    } else if (program->is_string() && tabcompilers::ProgramNamed(program->get_ref<const std::string&>())) {
      read.settings.program = tabcompilers::ProgramNamed(program->get_ref<const std::string&>());
    } else {
      read.faults.push_back("tabcompilers.program must be \"waretab\" or \"reltab\"; it is ignored");
    }
  }
  return read;
}

}  // namespace tabs::lsp
