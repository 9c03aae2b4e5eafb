// Save-file lines gathered for one ScriptSave::WriteLines call: each line
// is copied in with its LF, without a call per piece. Owns its bytes; grows
// as needed and keeps its room across Clear, so one block serves a whole
// save. Move-only, one thread.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

class LineBlock {
 public:
  explicit LineBlock(size_t room = 256) : bytes_(std::make_unique_for_overwrite<char[]>(room)), room_(room) {}

  // "key<TAB>value<LF>".
  void Add(std::string_view key, std::string_view value) {
    char* p = Room(key.size() + value.size() + 2);
    p = Copy(p, key);
    *p++ = '\t';
    p = Copy(p, value);
    *p = '\n';
  }
  // "key<TAB>value<LF>", the value in decimal as std::to_chars writes it.
  void Add(std::string_view key, int32_t value) {
    // Digits backwards into a small buffer: most values have one to three.
    char digits[12];
    char* const end = digits + sizeof digits;
    char* p = end;
    uint32_t rest = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
      *--p = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (value < 0) *--p = '-';
    Add(key, std::string_view(p, static_cast<size_t>(end - p)));
  }
  // "text<LF>".
  void Add(std::string_view text) { *Copy(Room(text.size() + 1), text) = '\n'; }

  std::string_view View() const { return std::string_view(bytes_.get(), used_); }
  size_t Size() const { return used_; }
  void Clear() { used_ = 0; }

 private:
  static char* Copy(char* to, std::string_view from) {
    if (!from.empty()) std::memcpy(to, from.data(), from.size());
    return to + from.size();
  }
  // n bytes more at the end; their place.
  char* Room(size_t n) {
    if (room_ - used_ < n) Grow(n);
    char* p = bytes_.get() + used_;
    used_ += n;
    return p;
  }
  void Grow(size_t n) {
    const size_t room = std::max({room_ * 2, used_ + n, size_t{256}});
    auto bytes = std::make_unique_for_overwrite<char[]>(room);
    if (used_ > 0) std::memcpy(bytes.get(), bytes_.get(), used_);
    bytes_ = std::move(bytes);
    room_ = room;
  }

  // Only the first used_ bytes are lines; the rest is room, not cleared.
  std::unique_ptr<char[]> bytes_;
  size_t room_ = 0;
  size_t used_ = 0;
};
