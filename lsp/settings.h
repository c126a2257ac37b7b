// The client's settings: tabcompilers.warnings (the -W arguments without
// "-W"), tabcompilers.strict and tabcompilers.program. They come in
// initializationOptions and in workspace/didChangeConfiguration's settings,
// as an object "tabcompilers" holding them or as dotted names
// ("tabcompilers.strict") at the top.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tabcompilers/core.h"

namespace tabs::lsp {

struct Settings {
  std::vector<std::string> warnings;
  bool strict = false;
  std::optional<tabcompilers::Program> program;
};

struct SettingsRead {
  bool present = false;             // whether `value` names any setting of ours
  Settings settings;                // those it names, the others at their defaults
  std::vector<std::string> faults;  // settings of the wrong type, left at their defaults
};

SettingsRead ReadSettings(const nlohmann::json& value);

}  // namespace tabs::lsp
