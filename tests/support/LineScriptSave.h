// A save stream that keeps the lines written in memory; with failAt, it
// refuses every line from that one on (0-based), as a full disk would.
#pragma once
#include <string>
#include <vector>

#include "runtime/stores/ScriptSave.h"

class LineScriptSave : public ScriptSave {
 public:
  explicit LineScriptSave(int failAt = -1) : failAt_(failAt) {}
  bool WriteLine(const std::string& text) override {
    if (failAt_ >= 0 && static_cast<int>(lines.size()) >= failAt_) return false;
    lines.push_back(text);
    return true;
  }
  std::vector<std::string> lines;

 private:
  int failAt_;
};
