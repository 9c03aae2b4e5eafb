// A fresh temporary folder (see tests/support/TempDir.h) with text helpers.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

class TempDirectory : public TempDir {
 public:
  // The folder with a trailing separator, as the save directory is given.
  std::string Dir() const { return Path(); }
  std::string Read(const std::string& name) const {
    auto bytes = TempDir::Read(name);
    return std::string(bytes.begin(), bytes.end());
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
};
