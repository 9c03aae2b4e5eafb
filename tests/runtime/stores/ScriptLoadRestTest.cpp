// A reader that splits a whole body itself takes its rest and says how far
// it read; the reads after that go on from there under every bound.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/stores/ScriptLoad.h"
#include "tests/support/SmallWindowSave.h"
#include "tests/support/TempDirectory.h"

namespace {

const std::string kHeader("id\0c\0\0\0\0\0", 9);

std::string FullWindow(const std::string& body) {
  std::vector<Bytef> packed(compressBound(body.size()));
  uLongf size = packed.size();
  if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(body.data()), body.size(),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  return kHeader + std::string(packed.begin(), packed.begin() + size);
}

}  // namespace

TEST(ScriptLoadRest, TheRestFollowsTheReadsAndASkipMovesThem) {
  TempDirectory dir;
  dir.Write("s.sav", FullWindow("one\ntwo\r\nthree\nfour"));
  ScriptLoad load;
  std::string id;
  ASSERT_TRUE(load.Open(dir.File("s.sav"), id));
  std::string_view line, rest;
  size_t left = 0;
  ASSERT_TRUE(load.ReadLineView(line));
  ASSERT_TRUE(load.PeekRest(rest, left));
  EXPECT_EQ(rest, "two\r\nthree\nfour");
  EXPECT_EQ(left, ScriptLoad::kMaxLines - 1);
  // "two" and the empty line after its CR, taken by the caller.
  load.SkipRest(5, 2);
  ASSERT_TRUE(load.PeekRest(rest, left));
  EXPECT_EQ(rest, "three\nfour");
  EXPECT_EQ(left, ScriptLoad::kMaxLines - 3);
  ASSERT_TRUE(load.ReadLineView(line));
  EXPECT_EQ(line, "three");
  // The last line has no end: a read gives it and says the stream ended.
  EXPECT_FALSE(load.ReadLineView(line));
  EXPECT_EQ(line, "four");
  // A skip past the rest stops at its end.
  load.SkipRest(100, 100);
  ASSERT_TRUE(load.PeekRest(rest, left));
  EXPECT_TRUE(rest.empty());
  load.Close();
  EXPECT_FALSE(load.PeekRest(rest, left));
}

TEST(ScriptLoadRest, AFileReadInBlocksHasNoRest) {
  TempDirectory dir;
  dir.Write("s.sav", SmallWindowSave(kHeader, "one\ntwo\n"));
  ScriptLoad load;
  std::string id;
  ASSERT_TRUE(load.Open(dir.File("s.sav"), id));
  std::string_view rest;
  size_t left = 0;
  EXPECT_FALSE(load.PeekRest(rest, left));
  std::string_view line;
  ASSERT_TRUE(load.ReadLineView(line));
  EXPECT_EQ(line, "one");
}

// The lines the reader says are left count against the cap on lines.
TEST(ScriptLoadRest, SkippedLinesCountAgainstTheCap) {
  TempDirectory dir;
  dir.Write("s.sav", FullWindow("a\nb\nc\n"));
  ScriptLoad load;
  std::string id;
  ASSERT_TRUE(load.Open(dir.File("s.sav"), id));
  load.SkipRest(0, ScriptLoad::kMaxLines);
  std::string_view rest, line;
  size_t left = 1;
  ASSERT_TRUE(load.PeekRest(rest, left));
  EXPECT_EQ(left, 0u);
  EXPECT_FALSE(load.ReadLineView(line));
}
