// A fuzz input read front to back as the values a target needs. Past the end
// every read gives zeros, so a target never runs off its input and a short
// input still drives a whole round. A view: the bytes stay the caller's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_input {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool More() const { return p_ < end_; }
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  // Four bytes, the first the highest.
  uint32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return v;
  }
  int32_t Int() { return static_cast<int32_t>(Word()); }
  // A length byte below `maxLength`, then that many bytes (fewer at the end).
  std::string Text(size_t maxLength) {
    std::string out;
    const size_t n = Byte() % maxLength;
    for (size_t i = 0; i < n && More(); ++i) out.push_back(static_cast<char>(Byte()));
    return out;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

}  // namespace fuzz_input
