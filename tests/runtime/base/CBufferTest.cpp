/*
 * Checks the memory rules of the byte buffer (when a request keeps its block, when the bytes are
 * zeroed, when the buffer ends up empty) and the zlib calls built on it. Deflate and Inflate write
 * into the buffer they are called on, take its size as the limit, and return the byte count or -1.
 * The last test calls the free functions directly and compares the debug messages they send.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/base/CBuffer.h"
#include "runtime/base/Compression.h"

namespace {

TEST(CBuffer, SameSizeAndKindIsZeroedAndReused) {
  for (int32_t kind : {CBuffer::kArray, CBuffer::kHeap, CBuffer::kGlobal}) {
    SCOPED_TRACE(kind);
    CBuffer b;
    ASSERT_TRUE(b.Alloc(64, kind));
    uint8_t* first = b.Data();
    // The fill makes the check below meaningful: zeroes can then come only from the second
    // request.
    std::memset(first, 0x5A, 64);
    b.Allocate(64, kind);
    EXPECT_EQ(b.Data(), first);
    EXPECT_EQ(b.Kind(), kind);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(b.Data()[i], 0);
  }
  // Pages are reused as they are: the system zeroes them only once.
  CBuffer pages;
  ASSERT_TRUE(pages.Alloc(4096, CBuffer::kPages));
  uint8_t* p = pages.Data();
  p[10] = 7;
  pages.Allocate(4096, CBuffer::kPages);
  EXPECT_EQ(pages.Data(), p);
  EXPECT_EQ(pages.Data()[10], 7);
}

TEST(CBuffer, OtherKindReallocatesAndBadRequestsLeaveItEmpty) {
  CBuffer b(16);
  EXPECT_EQ(b.Kind(), CBuffer::kArray);
  b.Data()[0] = 1;
  b.Allocate(16, CBuffer::kPages);
  EXPECT_EQ(b.Kind(), CBuffer::kPages);
  EXPECT_EQ(b.Data()[0], 0);
  // Size zero, a negative size, and kinds 0 and 5 are refused. Each round starts from a good
  // 16-byte block, which shows that a refused request also gives up the old memory.
  for (auto [size, kind] : {std::pair{0, 1}, {-5, 1}, {16, 0}, {16, 5}}) {
    b.Allocate(16, 1);
    EXPECT_FALSE(b.Alloc(size, kind));
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Size(), 0);
    EXPECT_EQ(b.Kind(), CBuffer::kNone);
  }
}

TEST(CBuffer, WipeFlagSurvivesFree) {
  CBuffer b;
  b.SetWipeOnFree(true);
  b.Allocate(32);
  b.Free();
  EXPECT_TRUE(b.WipeOnFree());
  EXPECT_TRUE(b.Empty());
}

TEST(CBuffer, CopyFromResizesToTheOther) {
  CBuffer a(5), b(2);
  std::memcpy(a.Data(), "hello", 5);
  b.CopyFrom(&a);
  ASSERT_EQ(b.Size(), 5);
  EXPECT_EQ(0, std::memcmp(b.Data(), "hello", 5));
  // A null source leaves the five bytes alone, whereas an empty source, below, empties the
  // destination.
  b.CopyFrom(nullptr);
  EXPECT_EQ(b.Size(), 5);
  CBuffer empty;
  b.CopyFrom(&empty);
  EXPECT_TRUE(b.Empty());
}

TEST(CBuffer, DeflateAndInflateBetweenBuffers) {
  const std::string text(3000, 'q');
  CBuffer source(static_cast<int32_t>(text.size()));
  std::memcpy(source.Data(), text.data(), text.size());
  // 3000 equal bytes shrink far below 200. From here on n, not the buffer's size, says how many
  // bytes are data.
  CBuffer packed(200);
  const int32_t n = packed.Deflate(&source);
  ASSERT_GT(n, 0);
  // Inflate from an offset: put two bytes of header in front.
  CBuffer framed(n + 2);
  framed.Data()[0] = 'H';
  framed.Data()[1] = 'D';
  std::memcpy(framed.Data() + 2, packed.Data(), static_cast<size_t>(n));
  CBuffer back(3000);
  EXPECT_EQ(back.Inflate(&framed, 2), 3000);
  EXPECT_EQ(0, std::memcmp(back.Data(), text.data(), 3000));
  // One byte short must fail outright rather than return a truncated result.
  CBuffer tooSmall(2999);
  EXPECT_EQ(tooSmall.Inflate(&framed, 2), -1);
  // framed holds n + 2 bytes, so offset n + 3 lies beyond its end.
  EXPECT_EQ(back.Inflate(&framed, n + 3), -1);  // offset past the end
  CBuffer tiny(4);
  EXPECT_EQ(tiny.Deflate(&source), -1);
  EXPECT_EQ(tiny.Deflate(nullptr), -1);
}

TEST(Compression, OneShotRoundTripAndShortDestination) {
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  std::vector<uint8_t> data(10000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 251);
  std::vector<uint8_t> packed(12000), back(10000), small(9999);
  const int32_t n = Deflate(data.data(), 10000, packed.data(), 12000);
  ASSERT_GT(n, 0);
  EXPECT_EQ(Inflate(packed.data(), static_cast<uint32_t>(n), back.data(), 10000), 10000);
  EXPECT_EQ(back, data);
  EXPECT_EQ(Inflate(packed.data(), static_cast<uint32_t>(n), small.data(), 9999), -1);
  // This comes last because it writes into packed, which both inflations above read.
  EXPECT_EQ(Deflate(data.data(), 10000, packed.data(), 10), -1);
  // The sink refers to the local lines, so it has to be removed before the test returns.
  debug_output::SetSink(nullptr);
  // Four calls give three messages: a successful Inflate logs nothing.
  const std::vector<std::string> expected = {"Deflate() : 10000 -> " + std::to_string(n) + " bytes\n",
                                             "Inflate() : zlib inflate() failed.\n",
                                             "Deflate() : zlib deflate() failed.\n"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
