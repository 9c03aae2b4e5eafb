// Whether a stretch of a body ends its lines at LFs alone: any CR or zero
// byte anywhere in it says no, wherever it falls against the steps the
// check reads, and nothing past the stretch counts.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "runtime/stores/LineEnds.h"

TEST(LineEnds, OnlyLineFeedsSeesEveryCrAndZeroByteAndNothingElse) {
  // Stretches around the sixteen- and 256-byte steps, with the byte at
  // every place: first, inside, at a step's edges, last.
  for (const size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{255}, size_t{256},
                            size_t{257}, size_t{511}, size_t{600}}) {
    // LFs, TABs and every other byte but the two: still LFs alone.
    std::string bytes(size, 'a');
    for (size_t i = 0; i < size; ++i) {
      const unsigned char c = static_cast<unsigned char>(i * 7 % 256);
      bytes[i] = c == '\r' || c == '\0' ? '\n' : static_cast<char>(c);
    }
    // A CR and a zero byte just past the stretch are not in it.
    const std::string padded = bytes + "\r" + std::string(1, '\0') + std::string(16, '\0');
    EXPECT_TRUE(line_ends::OnlyLineFeeds(padded.data(), padded.data() + size)) << size;
    for (const char end : {'\r', '\0'}) {
      for (size_t at = 0; at < size; ++at) {
        std::string one = padded;
        one[at] = end;
        EXPECT_FALSE(line_ends::OnlyLineFeeds(one.data(), one.data() + size))
            << "size " << size << " at " << at << " byte " << int(end);
      }
    }
  }
}
