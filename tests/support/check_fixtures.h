// The check's fixtures (tests/check_fixtures/PROGRAM/), for tests that run
// every one of them.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// The paths of the fixtures of the program named `program`, sorted; none
// where its folder is missing.
inline std::vector<std::string> CheckFixtures(std::string_view program) {
  const std::string folder = std::string(CHECK_FIXTURES_DIR) + "/" + std::string(program);
  std::vector<std::string> paths;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return paths;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') paths.push_back(folder + "/" + entry->d_name);
  }
  closedir(dir);
  std::sort(paths.begin(), paths.end());
  return paths;
}
