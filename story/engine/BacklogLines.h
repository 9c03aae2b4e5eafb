// The pieces of a save's backlog lines that both a load and an entry read
// later from the same bytes need: where a key ends and where a line ends.
// Plain functions on views; no state.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace backlog_lines {

// The first TAB of a line, or its size. Keys are short: eight or four bytes
// at a time find it sooner than a call or a byte loop would.
inline size_t FindTab(std::string_view line) {
  size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    for (; line.size() - at >= 8; at += 8) {
      uint64_t word;
      std::memcpy(&word, line.data() + at, 8);
      word ^= kOnes * '\t';
      // The lowest set bit marks the first TAB exactly.
      const uint64_t hits = (word - kOnes) & ~word & kHighs;
      if (hits != 0) return at + static_cast<size_t>(std::countr_zero(hits)) / 8;
    }
    if (line.size() - at >= 4) {
      uint32_t word;
      std::memcpy(&word, line.data() + at, 4);
      word ^= static_cast<uint32_t>(kOnes) * '\t';
      const uint32_t hits = (word - static_cast<uint32_t>(kOnes)) & ~word & static_cast<uint32_t>(kHighs);
      if (hits != 0) return at + static_cast<size_t>(std::countr_zero(hits)) / 8;
      at += 4;
    }
  }
  while (at < line.size() && line[at] != '\t') ++at;
  return at;
}

// A byte that ends a line of the save stream.
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == '\0'; }

// Calls take(line) for each line of a run of lines as the save stream gave
// them one after another: each ended by one LF, CR or zero byte, the last
// one without its end. An empty run is one empty line.
template <class Take>
void ForEachLine(std::string_view run, Take&& take) {
  const char* p = run.data();
  const char* const end = p + run.size();
  for (;;) {
    const char* stop = p;
    while (stop != end && !IsLineEnd(*stop)) ++stop;
    take(std::string_view(p, static_cast<size_t>(stop - p)));
    if (stop == end) return;
    p = stop + 1;
  }
}

}  // namespace backlog_lines
