// Save-file lines gathered for one ScriptSave::WriteLines call: each line
// is copied in with its LF, without a call per piece. Owns its bytes; grows
// as needed and keeps its room across Clear, so one block serves a whole
// save. A plain value, one thread.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class LineBlock {
 public:
  explicit LineBlock(size_t room = 0) { bytes_.resize(room); }

  // "key<TAB>value<LF>".
  void Add(std::string_view key, std::string_view value) {
    char* p = Room(key.size() + value.size() + 2);
    p = Copy(p, key);
    *p++ = '\t';
    p = Copy(p, value);
    *p = '\n';
  }
  // "text<LF>".
  void Add(std::string_view text) { *Copy(Room(text.size() + 1), text) = '\n'; }

  std::string_view View() const { return std::string_view(bytes_.data(), used_); }
  size_t Size() const { return used_; }
  void Clear() { used_ = 0; }

 private:
  static char* Copy(char* to, std::string_view from) {
    if (!from.empty()) std::memcpy(to, from.data(), from.size());
    return to + from.size();
  }
  // n bytes more at the end; their place.
  char* Room(size_t n) {
    if (bytes_.size() - used_ < n) bytes_.resize(std::max({bytes_.size() * 2, used_ + n, size_t{256}}));
    char* p = bytes_.data() + used_;
    used_ += n;
    return p;
  }

  // The room; only the first used_ bytes are lines.
  std::string bytes_;
  size_t used_ = 0;
};
