// The registry of pictures seen and its file: names, the exact bytes, and a
// file that is damaged, hostile or cannot be written.
#include "story/stage/ViewedCGList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/base/Compression.h"
#include "tests/story/stage/StageFixtures.h"
#include "tests/support/FifoInPlace.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

namespace {

using stage_test::ReadAll;

// Exercises a set of names kept in a compressed text file, through the list's Add, Save and Load.
// Zlib and Unzlib build and read the file's bytes apart from the list, so each direction is
// checked against plain text and not just against the other. Tests that write the file do so in
// their own temporary directory, and several reload it with a second list, whose names can then
// only have come from disk.
std::vector<uint8_t> Zlib(const std::string& text) {
  std::vector<uint8_t> out(text.size() + 1024);
  const int32_t n = Deflate(text.data(), uint32_t(text.size()), out.data(), uint32_t(out.size()));
  out.resize(n < 0 ? 0 : size_t(n));
  return out;
}

// The text must fit in 1 MiB. A negative result becomes an empty string, so a stream that fails to
// inflate shows up as a mismatch in the caller's comparison.
std::string Unzlib(const std::vector<uint8_t>& bytes) {
  std::string out(1 << 20, '\0');
  const int32_t n = Inflate(bytes.data(), uint32_t(bytes.size()), out.data(), uint32_t(out.size()));
  out.resize(n < 0 ? 0 : size_t(n));
  return out;
}

TEST(ViewedCGList, NamesAreFoldedAndStoredOnce) {
  ViewedCGList list;
  list.SetNormalize(true);
  list.Add("EV03_018.PNG");
  list.Add("ev03_018.png");
  // An empty name is dropped without an error: the count below stays at one.
  list.Add("");
  EXPECT_EQ(list.Names().size(), 1u);
  EXPECT_TRUE(list.IsViewed("ev03_018.png"));
  EXPECT_TRUE(list.IsViewed("Ev03_018.png"));
  EXPECT_FALSE(list.IsViewed(""));
  // Double-byte characters pass unchanged, their second byte included ("ア" is 83 41).
  list.Add("\x83\x41.PNG");
  // The second byte, 0x41, is also ASCII "A". Folding byte by byte would make it 0x61 and so a
  // different character; only the extension may change here.
  EXPECT_TRUE(list.Names().count("\x83\x41.png"));
}

TEST(ViewedCGList, FileHoldsSortedLowerCaseLinesInOneZlibStream) {
  TempDir dir;
  {
    ViewedCGList list;
    list.SetFileName(dir.File("cgv.dat"));
    list.SetNormalize(true);
    // Added out of order and in mixed case, so the sorted lower-case text below must be the list's
    // own work.
    list.Add("b.png");
    list.Add("A.png");
    EXPECT_TRUE(list.Save());
  }
  const std::vector<uint8_t> bytes = ReadAll(dir.File("cgv.dat"));
  ASSERT_GE(bytes.size(), 2u);
  // 78 9C is the zlib header for a 32 KiB window at the default level; another level could change
  // the second byte.
  EXPECT_EQ(bytes[0], 0x78);
  EXPECT_EQ(bytes[1], 0x9C);
  EXPECT_EQ(Unzlib(bytes), "a.png\nb.png\n");
  ViewedCGList again;
  again.SetFileName(dir.File("cgv.dat"));
  again.SetNormalize(true);
  EXPECT_TRUE(again.Load());
  EXPECT_EQ(again.Names(), (std::set<std::string>{"a.png", "b.png"}));
  // Names that come from the file don't count as a change, so a save right after a load has
  // nothing to write.
  EXPECT_FALSE(again.IsChanged());
}

TEST(ViewedCGList, WithoutAFileNameNothingIsTouched) {
  ViewedCGList list;
  list.Add("a.png");
  EXPECT_FALSE(list.Save());
  EXPECT_FALSE(list.Load());
}

TEST(ViewedCGList, WritesOnlyWhenTheSetChanged) {
  TempDir dir;
  ViewedCGList list;
  list.SetFileName(dir.File("cgv.dat"));
  // With a file name set, having nothing to save is a success, unlike the false that Save gives
  // without a name.
  EXPECT_TRUE(list.Save());
  EXPECT_FALSE(std::filesystem::exists(dir.File("cgv.dat")));
  list.Add("a.png");
  EXPECT_TRUE(list.Save());
  // With the file gone, any write would bring it back, so its absence shows that Save skipped the
  // write.
  std::filesystem::remove(dir.File("cgv.dat"));
  EXPECT_TRUE(list.Save());  // nothing new: no write
  EXPECT_FALSE(std::filesystem::exists(dir.File("cgv.dat")));
  // A name already held leaves the set unchanged, so this too must not cause a write.
  list.Add("a.png");
  EXPECT_TRUE(list.Save());
  EXPECT_FALSE(std::filesystem::exists(dir.File("cgv.dat")));
}

TEST(ViewedCGList, AFailedWriteKeepsTheOldFileAndReportsIt) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("save"));
  const std::string path = dir.File("save/cgv.dat");
  {
    ViewedCGList list;
    list.SetFileName(path);
    list.Add("old.png");
    ASSERT_TRUE(list.Save());
  }
  const std::vector<uint8_t> before = ReadAll(path);
  ViewedCGList list;
  list.SetFileName(path);
  list.Load();
  // Enough names that the stream outgrows a disk that is full after 16 bytes.
  for (int i = 0; i < 2000; ++i) list.Add("new" + std::to_string(i * 7919) + ".png");
  bool saved;
  {
    // The limit applies to the whole process, so it covers the save alone; the checks come after
    // it is lifted.
    FileSizeLimit full(16);
    saved = list.Save();
  }
  EXPECT_FALSE(saved);
  EXPECT_TRUE(list.IsChanged());  // the next save tries again
  EXPECT_EQ(ReadAll(path), before);
}

TEST(ViewedCGList, DamagedOrHostileFilesKeepWhatCameBefore) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::set<std::string> names;
  };
  std::vector<uint8_t> cut = Zlib("a.png\nb.png\nc.png\n");
  // Six bytes are the four of the Adler-32 check and the last two of the deflate data, so the
  // third line never arrives whole.
  cut.resize(cut.size() - 6);
  std::vector<uint8_t> flipped = Zlib("a.png\nb.png\n");
  // Only the stored check is altered; the compressed text before it is intact.
  flipped.back() ^= 0xFF;
  std::string many;
  for (size_t i = 0; i < ViewedCGList::kMaxNames + 10; ++i) many += std::to_string(i) + "\n";
  // The NUL case passes its length, 5 + 1 + 5 + 2 = 13, because a string built from the pointer
  // alone would stop at the NUL. In the over-long case z.png is lost as well: reading ends at the
  // bad line instead of skipping it.
  const std::vector<Case> cases = {
      {"empty file", {}, {}},
      {"a last line without its end", Zlib("a.png\nb.png"), {"a.png"}},
      {"NUL ends a line, CR stays", Zlib(std::string("a.png\0b.png\r\n", 13)), {"a.png", "b.png\r"}},
      {"empty lines", Zlib("\n\na.png\n\n"), {"a.png"}},
      {"truncated stream", cut, {"a.png", "b.png"}},
      // The last byte comes with the failed check, so the last name is not complete.
      {"flipped check value", flipped, {"a.png"}},
      {"a line over the cap", Zlib("a.png\n" + std::string(ViewedCGList::kMaxNameBytes + 1, 'x') + "\nz.png\n"),
       {"a.png"}},
      {"not zlib at all", {'h', 'e', 'l', 'l', 'o'}, {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("cgv.dat", c.bytes);
    ViewedCGList list;
    list.SetFileName(dir.File("cgv.dat"));
    list.Load();
    EXPECT_EQ(list.Names(), c.names) << c.what;
  }
  TempDir dir;
  dir.Write("cgv.dat", Zlib(many));
  ViewedCGList list;
  list.SetFileName(dir.File("cgv.dat"));
  list.Load();
  EXPECT_EQ(list.Names().size(), ViewedCGList::kMaxNames);
  // A bomb: far more text than a registry holds stops at the cap.
  std::string bomb(ViewedCGList::kMaxInflatedBytes + 4096, 'x');
  // Line ends fall at bytes 100, 200 and so on, so text cut at kMaxInflatedBytes holds at most
  // about a hundredth as many lines, which is the bound checked below.
  for (size_t i = 100; i < bomb.size(); i += 100) bomb[i] = '\n';
  TempDir bombDir;
  bombDir.Write("cgv.dat", Zlib(bomb));
  ViewedCGList bombed;
  bombed.SetFileName(bombDir.File("cgv.dat"));
  bombed.Load();
  EXPECT_LE(bombed.Names().size(), ViewedCGList::kMaxInflatedBytes / 100 + 1);
}

// A named pipe for "cgv.dat" is refused at once; the next save puts a file
// in its place.
TEST(ViewedCGList, APipeInItsPlaceIsRefusedAtOnceAndReplacedOnSave) {
  TempDir dir;
  ViewedCGList list;
  list.SetFileName(dir.File("cgv.dat"));
  {
    FifoInPlace pipe(dir.File("cgv.dat"));
    ASSERT_TRUE(pipe.Made());
    EXPECT_FALSE(list.Load());
    EXPECT_TRUE(list.Names().empty());
    EXPECT_EQ(pipe.ReadersLetThrough(), 0);
    list.Add("a.png");
    // Saved while the pipe helper still lives: its destructor unlinks the path only if it is still
    // a pipe, so the new file survives for the second list.
    EXPECT_TRUE(list.Save());
  }
  ViewedCGList again;
  again.SetFileName(dir.File("cgv.dat"));
  EXPECT_TRUE(again.Load());
  EXPECT_TRUE(again.IsViewed("a.png"));
}

}  // namespace
