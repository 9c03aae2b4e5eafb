// A load stream that reads a copy of the given lines, then reports the end.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/stores/ScriptLoad.h"

class LineScriptLoad : public ScriptLoad {
 public:
  explicit LineScriptLoad(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool ReadLineView(std::string_view& line) override {
    line = {};
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};
