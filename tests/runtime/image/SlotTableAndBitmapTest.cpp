/*
 * Tests a fixed-size image cache and a bitmap file writer. The cache tests ask the table for
 * names, then check the slot order and how often the byte source was opened, which tells a hit
 * from a reload. The writer test saves images whose pixels encode their own coordinates and
 * compares each file byte by byte with an expected layout built by hand.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/image/BitmapTool.h"
#include "runtime/image/CImage.h"
#include "runtime/image/ImageSlotTable.h"
#include "tests/support/ByteSource.h"
#include "tests/support/PngFixtures.h"

namespace {

namespace fs = std::filesystem;

// Slot 0 comes first and an empty slot shows as "-", so one comparison covers both order and gaps.
std::vector<std::string> Names(const ImageSlotTable& t) {
  std::vector<std::string> out;
  for (int i = 0; i < t.Capacity(); ++i) out.push_back(t.Slot(i) ? t.Slot(i)->GetName() : "-");
  return out;
}

class SlotTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // "A" and "a" both exist, so a lookup that ignored case would return the wrong image instead
    // of failing.
    for (const char* n : {"A", "B", "C", "D", "a"}) source.entries[n] = MakePng({2, 2, PNG_COLOR_TYPE_RGB, 8});
    source.entries["broken"] = std::vector<uint8_t>(40, 'x');
  }
  ByteSource source;
};

TEST_F(SlotTable, LeastRecentlyUsedIsEvicted) {
  ImageSlotTable table(3);
  table.source = &source;
  // After A, B, C the order is C, B, A; asking for A again gives A, C, B; D then pushes B out at
  // the back.
  for (const char* n : {"A", "B", "C", "A", "D"}) ASSERT_NE(table.Get(n, false), nullptr) << n;
  EXPECT_EQ(Names(table), (std::vector<std::string>{"D", "A", "C"}));
  const int opens = source.opens;
  CImage* a = table.Get("A", false);
  EXPECT_EQ(table.Get("A", false), a);
  EXPECT_EQ(source.opens, opens);  // hits read nothing
  EXPECT_NE(table.Get("a", false), a);  // case matters
}

TEST_F(SlotTable, MissingEntryInFullTableEvictsAndLeavesFrontEmpty) {
  ImageSlotTable table(3);
  table.source = &source;
  for (const char* n : {"A", "B", "C"}) table.Get(n, true);
  EXPECT_EQ(table.Get("nothing", true), nullptr);
  // A, the oldest, has lost its place although nothing was loaded; C and B moved back by one.
  EXPECT_EQ(Names(table), (std::vector<std::string>{"-", "C", "B"}));
}

TEST_F(SlotTable, FailedDecodeIsNeitherReturnedNorCached) {
  ImageSlotTable table(2);
  table.source = &source;
  EXPECT_EQ(table.Get("broken", true), nullptr);
  EXPECT_EQ(table.Find("broken"), -1);
  const int opens = source.opens;
  EXPECT_EQ(table.Get("broken", true), nullptr);
  EXPECT_EQ(source.opens, opens + 1);  // tried again
}

TEST_F(SlotTable, ClearReloadsAndEmptyTablesGiveNothing) {
  ImageSlotTable table(2);
  EXPECT_EQ(table.Get("A", false), nullptr);  // no source
  table.source = &source;
  table.Get("A", false);
  // Clear drops the image but keeps the source, so the next Get opens the entry again and
  // succeeds.
  table.Clear();
  const int opens = source.opens;
  EXPECT_NE(table.Get("A", false), nullptr);
  EXPECT_EQ(source.opens, opens + 1);
  table.Create(0);
  EXPECT_EQ(table.Get("A", false), nullptr);
  table.Create(-5);  // a bad setting is an empty table, not a crash
  EXPECT_EQ(table.Get("A", false), nullptr);
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(BitmapWriter, ByteExactFilesByWidth) {
  const fs::path dir = fs::temp_directory_path() / ("quillmo_bmp_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct C { int w, h, stride; };
  // The stride is width times 3 rounded up to a multiple of 4: width 1 gives 3 and so 4, width 2
  // gives 6 and so 8, width 3 gives 9 and so 12, while 4 and 800 need no padding.
  for (const C& c : std::vector<C>{{1, 1, 4}, {2, 3, 8}, {3, 2, 12}, {4, 2, 12}, {800, 600, 2400}}) {
    CImage img(c.w, c.h, 32);
    // Red carries x, green carries y and blue is constant, so a swapped channel or a shifted row
    // shows up. The alpha of 0x77 has no place in a 24-bit file.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) img.SetPixel(x, y, RGB(x & 0xFF, y & 0xFF, 0x5A), 0x77);
    const fs::path file = dir / "w.bmp";
    ASSERT_TRUE(BitmapTool::SaveBitmapFile(&img, file.string()));
    const auto bytes = ReadAll(file);
    ASSERT_EQ(bytes.size(), size_t(c.stride * c.h + 54)) << c.w;
    std::vector<uint8_t> header = {'B', 'M'};
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) header.push_back(uint8_t(v >> (8 * i))); };
    put32(c.stride * c.h + 54);
    put32(0);
    put32(54);
    put32(40);
    put32(c.w);
    put32(c.h);
    // Two 16-bit fields in one value: 1 plane in the low half, 24 bits per pixel in the high half.
    put32(1 | 24 << 16);
    for (int i = 0; i < 6; ++i) put32(0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 54), header);
    // First stored row is the bottom row: blue, green, red, then zero padding.
    for (int row = 0; row < c.h; ++row) {
      const int y = c.h - 1 - row;
      const uint8_t* r = bytes.data() + 54 + row * c.stride;
      for (int x = 0; x < c.w; ++x) {
        ASSERT_EQ(r[x * 3], 0x5A);
        ASSERT_EQ(r[x * 3 + 1], y & 0xFF);
        ASSERT_EQ(r[x * 3 + 2], x & 0xFF);
      }
      for (int p = c.w * 3; p < c.stride; ++p) ASSERT_EQ(r[p], 0);
    }
  }
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& l) { lines.push_back(l); });
  // The depth is checked before the output file is created, which is why no x.bmp may exist
  // afterwards.
  CImage rgb(2, 2, 24);
  EXPECT_FALSE(BitmapTool::SaveBitmapFile(&rgb, (dir / "x.bmp").string()));
  EXPECT_FALSE(fs::exists(dir / "x.bmp"));
  CImage ok(2, 2, 32);
  EXPECT_FALSE(BitmapTool::SaveBitmapFile(&ok, (dir / "none" / "x.bmp").string()));
  EXPECT_FALSE(BitmapTool::SaveBitmapFile(nullptr, (dir / "x.bmp").string()));
  // The sink refers to a local vector, so it has to be removed before the function returns.
  debug_output::SetSink({});
  EXPECT_EQ(lines, (std::vector<std::string>{"BitmapTool.SaveBitmapFile() : illegal source depth.\n",
                                             "BitmapTool.SaveBitmapFile() : failed to create output file.\n",
                                             "BitmapTool.SaveBitmapFile() : source image is not ready.\n"}));
  fs::remove_all(dir);
}

}  // namespace
