// A save stream that keeps the lines written in memory; with failAt, it
// refuses every line from that one on (0-based), as a full disk would. A
// block of lines counts line by line, so a refusal can fall inside it.
#pragma once
#include <string>
#include <string_view>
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
  bool WriteLines(std::string_view block) override {
    while (!block.empty()) {
      const size_t end = block.find('\n');
      // A block ends with its LF; a last line without one is still a line.
      if (!WriteLine(std::string(block.substr(0, end)))) return false;
      block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
    }
    return true;
  }
  std::vector<std::string> lines;

 private:
  int failAt_;
};
