// The pieces of a save's backlog lines that both a load and an entry read
// later from the same bytes need: where a key ends and where a line ends,
// and the lines of a body split at once; and the lines that open and close
// the block and end an entry, which the save writes and the load reads.
// Plain functions on views; no state.
#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/stores/LineEnds.h"

namespace backlog_lines {

constexpr std::string_view kBeginLine = "<<begin backlog>>";
constexpr std::string_view kEndLine = "<<end backlog>>";
constexpr std::string_view kEntryEndLine = "ZZ";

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

using line_ends::IsLineEnd;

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

// Calls take(key, value) for each line of a run, split as ForEachLine
// splits it, whose first TAB is among its first sixteen bytes, split there,
// until take returns false. Returns where the line take refused begins, or
// the run's size. The run must be followed by sixteen readable bytes, as
// every run of a save's padded body is: the sixteen bytes from a line's
// start tell its end and its key at once.
template <class Take>
size_t ForEachPaddedKeyWhile(std::string_view run, Take&& take) {
#if defined(__SSE2__)
  if (run.empty()) return 0;
  const char* p = run.data();
  const char* const end = p + run.size();
  const __m128i tab = _mm_set1_epi8('\t');
  // The line ends come from steps of sixteen bytes at fixed places, one bit
  // each, taken lowest first: finding where a line ends waits on no line
  // before it. A step never starts past the line being split.
  const char* step = p;
  unsigned ends = line_ends::In16(step);
  for (;;) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    while (ends == 0 && end - step > 16) {
      step += 16;
      ends = line_ends::In16(step);
    }
    const char* const stop = ends == 0 ? end : std::min(end, step + std::countr_zero(ends));
    ends &= ends - 1;
    const std::string_view line(p, static_cast<size_t>(stop - p));
    // A key of sixteen bytes or more is none that a reader of these lines
    // looks for, so only the first sixteen bytes are looked at.
    const unsigned tabs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, tab)));
    const size_t at = static_cast<size_t>(std::countr_zero(tabs | 1u << 16));
    if (at < line.size() && at < 16 && !take(line.substr(0, at), line.substr(at + 1)))
      return static_cast<size_t>(p - run.data());
    if (stop == end) return run.size();
    p = stop + 1;
  }
#else
  size_t refused = run.size();
  bool going = true;
  size_t lineStart = 0;
  ForEachLine(run, [&](std::string_view line) {
    if (going) {
      const size_t at = FindTab(line);
      if (at < line.size() && at < 16 && !take(line.substr(0, at), line.substr(at + 1))) {
        going = false;
        refused = lineStart;
      }
    }
    lineStart += line.size() + 1;
  });
  return refused;
#endif
}

// The same for every line of the run.
template <class Take>
void ForEachPaddedKey(std::string_view run, Take&& take) {
  ForEachPaddedKeyWhile(run, [&take](std::string_view key, std::string_view value) {
    take(key, value);
    return true;
  });
}

// Calls take(line) for the ended lines at the front of [begin, end) while
// take returns true (the line it refuses is still given), for at most max
// lines and only lines of at most maxBytes. Reads whole sixteen-byte steps:
// up to fifteen bytes past end must be readable. Returns the bytes of the
// lines given with their ends; lines: how many.
template <class Take>
size_t ScanLines(const char* begin, const char* end, size_t max, size_t maxBytes, size_t& lines, Take&& take) {
  lines = 0;
  size_t count = 0;
  const char* start = begin;
  if (max == 0 || begin >= end) return 0;
#if defined(__SSE2__)
  if (maxBytes >= 16) {
    // Most lines are shorter than a step: one step from the line's start
    // finds its end. A longer one goes on a step at a time. An end found at
    // or past end is none: the line there is not ended.
    for (;;) {
      unsigned ends = line_ends::In16(start);
      const char* stop;
      if (ends != 0) [[likely]] {
        stop = start + std::countr_zero(ends);
      } else {
        const char* block = start;
        do {
          block += 16;
          if (block >= end || static_cast<size_t>(block - start) > maxBytes) {
            lines = count;
            return static_cast<size_t>(start - begin);
          }
          ends = line_ends::In16(block);
        } while (ends == 0);
        stop = block + std::countr_zero(ends);
        if (static_cast<size_t>(stop - start) > maxBytes) break;
      }
      if (stop >= end) break;
      const bool more = take(std::string_view(start, static_cast<size_t>(stop - start)));
      ++count;
      start = stop + 1;
      if (!more || count == max || start == end) break;
    }
    lines = count;
    return static_cast<size_t>(start - begin);
  }
#endif
  while (count < max) {
    const char* stop = start;
    while (stop != end && !IsLineEnd(*stop)) ++stop;
    if (stop == end || static_cast<size_t>(stop - start) > maxBytes) break;
    const bool more = take(std::string_view(start, static_cast<size_t>(stop - start)));
    ++count;
    start = stop + 1;
    if (!more) break;
  }
  lines = count;
  return static_cast<size_t>(start - begin);
}

}  // namespace backlog_lines
