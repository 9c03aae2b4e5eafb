// A disc for tests: found under any label listed in `labels`, at `root`;
// by default no disc is in. Every label asked for is recorded.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/VolumeFinder.h"

namespace platform {

class HeadlessVolumeFinder : public VolumeFinder {
 public:
  std::optional<std::string> FindVolumeByLabel(const std::string& label) override {
    asked.push_back(label);
    if (labels.count(label) == 0) return std::nullopt;
    return root;
  }
  std::set<std::string> labels;
  std::string root;
  std::vector<std::string> asked;
};

}  // namespace platform
