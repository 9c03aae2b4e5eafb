// The save screen's helpers on their own: slot names by page, the capped head
// reader, the newest save by file time, the comment filter and the plain form
// of slot texts.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "menus/overlays/FindNewestSave.h"
#include "menus/overlays/SaveFileNames.h"
#include "menus/overlays/SaveSlotHeader.h"
#include "menus/overlays/SaveSlotReader.h"
#include "menus/overlays/SaveSlotText.h"
#include "menus/overlays/dlgSaveComment.h"
#include "runtime/base/quillmoFDConstants.h"
#include "tests/support/FifoInPlace.h"
#include "tests/support/TempDir.h"

namespace {

// These tests run the save screen's helpers on two kinds of input: real files in a temporary
// directory, and byte strings held in tables. For the file tests the fixture points the global
// quillmoFDConstants::SaveDirectory at its own directory and puts the old value back afterwards,
// so a test must write its saves after SetUp has run. Save writes a tiny but complete head and
// then sets the file's time. Path building, dating, head reading and the search for the newest
// save then work from those files.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class SaveDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = quillmoFDConstants::SaveDirectory;
    quillmoFDConstants::SaveDirectory = dir.Path();
  }
  void TearDown() override { quillmoFDConstants::SaveDirectory = saved_; }
  // A ".sav" of the number last written at the given second.
  void Save(int number, int64_t seconds) {
    char name[32];
    std::snprintf(name, sizeof name, "embr%04d.sav", number);
    // The explicit length of 9 keeps the embedded NULs; without it the string would end after
    // "id". The bytes are the id, its NUL, the comment "c", its NUL and four zero bytes of route,
    // so the head parses as undamaged.
    dir.Write(name, Bytes(std::string("id\0c\0\0\0\0\0", 9)));
    // The time is set after the write, because writing would itself move the last-write time to
    // now. Both entries, access and write, get the same whole second.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File(name).c_str(), times, 0), 0);
  }
  TempDir dir;

 private:
  std::string saved_;
};

TEST_F(SaveDirectoryTest, PagesAndSlotsNameTheirNumbersFiles) {
  std::string path;
  // The number in the name is page * 10 + slot: page 1, slot 3 gives 0013 and page 9, slot 9 gives
  // 0099.
  EXPECT_TRUE(MakeSaveFilePath(1, 3, path));
  EXPECT_EQ(path, dir.Path() + "embr0013.sav");
  EXPECT_TRUE(MakeThumbnailFilePath(9, 9, path));
  EXPECT_EQ(path, dir.Path() + "embr0099.png");
  EXPECT_TRUE(MakeSaveFilePath(0, 0, path));
  EXPECT_EQ(path, dir.Path() + "embr0000.sav");
  // A slot below zero is refused, and the path left over from the previous call is emptied rather
  // than kept.
  EXPECT_FALSE(MakeSaveFilePath(0, -1, path));
  EXPECT_EQ(path, "");
}

// The slot's date is its ".sav"'s last-write time in local time, as
// "YYYY/MM/DD hh:mm"; the head comes from the same open.
TEST_F(SaveDirectoryTest, ASlotIsDatedByItsSavesLastWriteInLocalTime) {
  // The value is copied into a string because setenv may invalidate the pointer getenv returned.
  // The pointer itself still tells an unset TZ from an empty one at the end.
  const char* const zone = std::getenv("TZ");
  const std::string savedZone = zone ? zone : "";
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    int64_t seconds;
    const char* date;
  };
  // Seconds are cut off, not rounded: 59 stays at 00:00, and 1000 is 16 minutes 40 seconds and
  // shows 00:16. The negative time is 365 days before the epoch, and 951782400 falls on a leap
  // day.
  const Case cases[] = {
      {0, "1970/01/01 00:00"},           {59, "1970/01/01 00:00"},
      {1000, "1970/01/01 00:16"},        {1700000000, "2023/11/14 22:13"},
      {-31536000, "1969/01/01 00:00"},   {951782400, "2000/02/29 00:00"},
      {4102444799, "2099/12/31 23:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    Save(13, c.seconds);
    const SaveSlotContents slot = ReadSaveSlot(1, 3, nullptr);
    EXPECT_TRUE(slot.saveOpened);
    EXPECT_EQ(slot.date, c.date);
    EXPECT_EQ(slot.head.comment, "c");
  }
  // TZ belongs to the whole process, so it is put back for later tests, or removed if it was not
  // set before. The loop's checks do not return early, so this is reached after a failed case too.
  if (zone) {
    setenv("TZ", savedZone.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(SaveSlotHeader, ReadsTheLayoutAndCountsABrokenOneAsDamaged) {
  struct Case {
    const char* what;
    std::string bytes;
    bool damaged;
    const char* comment;
    int32_t route;
  };
  const std::string id = "Zavell/EMBERWICKLANTERN 1.00";
  // These sit on either side of the two limits: an id of 64 bytes and a comment of 99 are
  // accepted, while 65 and 100 count as damaged.
  const std::string id64(64, 'i'), id65(65, 'i'), c99(99, 'c'), c100(100, 'c');
  // The route is four bytes, lowest first and signed: 03 00 00 00 is 3 and FF FF FF FF is -1.
  // Bytes after it, such as the 78 9C of the first case, do no harm. The NULs are appended as
  // characters, since a NUL inside a plain literal would cut the string short.
  const std::vector<Case> cases = {
      {"a whole head and body", id + '\0' + "hi" + '\0' + std::string("\x03\0\0\0\x78\x9c", 6), false, "hi", 3},
      {"an empty comment", id + '\0' + '\0' + std::string("\0\0\0\0", 4), false, "", 0},
      {"a negative route", id + '\0' + "x" + '\0' + std::string("\xFF\xFF\xFF\xFF", 4), false, "x", -1},
      {"the id at its cap", id64 + '\0' + c99 + '\0' + std::string("\x02\0\0\0", 4), false, c99.c_str(), 2},
      {"an id past its cap", id65 + '\0' + "c" + '\0' + std::string("\x02\0\0\0", 4), true, "", 0},
      {"a comment past its cap", id + '\0' + c100 + '\0' + std::string("\x02\0\0\0", 4), true, "", 0},
      {"no NUL at all", std::string(5000, 'z'), true, "", 0},
      {"no end of the comment", id + '\0' + "half", true, "", 0},
      {"three route bytes", id + '\0' + "c" + '\0' + std::string("\1\0\0", 3), true, "", 0},
      {"nothing", "", true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SaveSlotHeader h =
        ParseSaveSlotHeader(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(h.damaged, c.damaged);
    // A damaged head gives an empty comment and route 0 even where the comment itself was
    // complete, as in the case with three route bytes.
    EXPECT_EQ(h.comment, c.comment);
    EXPECT_EQ(h.route, c.route);
  }
}

TEST_F(SaveDirectoryTest, AFileHeadIsReadFromItsFirstBytesOnly) {
  // A huge comment is never read whole: the head shows as damaged.
  dir.Write("big.sav", Bytes("id" + std::string(1, '\0') + std::string(1 << 20, 'c')));
  SaveSlotHeader h;
  // The return value tells whether the file could be opened, and the damaged flag tells what its
  // content was like. The id was read before the damage was met, so it is still filled in.
  ASSERT_TRUE(ReadSaveSlotHeader(dir.File("big.sav"), h));
  EXPECT_TRUE(h.damaged);
  EXPECT_EQ(h.id, "id");
  EXPECT_FALSE(ReadSaveSlotHeader(dir.File("missing.sav"), h));
}

TEST_F(SaveDirectoryTest, TheNewestSaveSkipsTheAutomaticOneAndTiesGoToTheLaterNumber) {
  // Starting from -1 shows that the time is written even when no save is found: it becomes 0.
  int64_t t = -1;
  EXPECT_EQ(FindNewestSave(-1, 0, 9, &t), -1);
  EXPECT_EQ(t, 0);
  Save(0, 5000);  // the automatic save is the most recent file
  Save(3, 1000);
  Save(7, 2000);
  Save(5, 2000);
  // On page 0, saves 5 and 7 share the time 2000 and the higher number wins, although 5 was
  // written last. Times come back in nanoseconds, hence the factor of 1000000000.
  EXPECT_EQ(FindNewestSave(-1, 0, 0, &t), 7);
  EXPECT_EQ(t, 2000 * 1000000000LL);
  Save(12, 3000);
  Save(45, 3000);
  Save(44, 2999);
  EXPECT_EQ(FindNewestSave(-1, 1, 9, &t), 45);
  // Pages 5 to 9 begin at number 50, past the last save written here, so nothing is found. The
  // time pointer may be null.
  EXPECT_EQ(FindNewestSave(-1, 5, 9, nullptr), -1);
  // Only the ".sav" counts: a slot without its thumbnail can be the newest.
  EXPECT_FALSE(std::filesystem::exists(dir.File("embr0045.png")));
}

// A named pipe in a slot's place is passed over at once, as a file that does
// not open: no head, and never the newest save.
TEST_F(SaveDirectoryTest, APipeForASaveIsPassedOverAtOnce) {
  Save(7, 2000);
  FifoInPlace pipe(dir.File("embr0003.sav"));
  ASSERT_TRUE(pipe.Made());
  // The pipe is dated later than save 7, so it would win the search if its time were counted.
  // Opening a pipe to read normally waits for a writer, which is why it must be passed over
  // without such an open.
  const timespec later[2] = {{3000, 0}, {3000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, pipe.Path().c_str(), later, 0), 0);
  SaveSlotHeader h;
  EXPECT_FALSE(ReadSaveSlotHeader(pipe.Path(), h));
  int64_t t = -1;
  EXPECT_EQ(FindNewestSave(-1, 0, 0, &t), 7);
  EXPECT_EQ(t, 2000 * 1000000000LL);
  EXPECT_EQ(pipe.ReadersLetThrough(), 0);
}

TEST(SaveComment, TheFilterKeepsCharactersWholeAndMakesTheTextSafeToStore) {
  struct Case {
    const char* what;
    std::string typed;
    std::string stored;
  };
  // Characters below 0x20 are dropped, 0x7F stays, and a backslash becomes the two bytes 81 8F. A
  // lead byte carries its follower along unexamined, so the 5C in 95 5C is not widened and the 09
  // in 82 09 is not dropped. Some literals are split because a hex escape would otherwise swallow
  // a following "b" or "c".
  const std::vector<Case> cases = {
      {"plain text", "abc", "abc"},
      {"a backslash", "a\\b", "a\x81\x8F" "b"},
      {"tabs and control bytes", "a\tb\x01\x1F" "c\x7F", "abc\x7F"},
      {"a double-byte character", "\x82\xA0\x82\xA2", "\x82\xA0\x82\xA2"},
      {"a second byte that looks like a backslash", "\x95\x5C", "\x95\x5C"},
      {"a lead byte 0xE0..0xEF", "\xE0\x5C", "\xE0\x5C"},
      {"a lead byte 0xF0..0xFC", "\xFA\x5C\xFC\x40", "\xFA\x5C\xFC\x40"},
      {"a lone lead byte at the end", "ab\x82", "ab"},
      {"a lead byte before a control byte", "\x82\x09", "\x82\x09"},
      {"full-width yen kept", "\x81\x8F", "\x81\x8F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FilterSaveComment(c.typed), c.stored);
  }
}

TEST(SaveComment, WidenedBackslashesNeverTakeTheCommentPastItsCap) {
  const std::string stored = FilterSaveComment(std::string(99, '\\'));
  EXPECT_EQ(stored.size(), 98u);  // 49 full-width signs, none cut in half
  // The widened backslash would bring 98 bytes to 100, so it is left out whole instead of leaving
  // half a character at the end.
  const std::string mixed = FilterSaveComment(std::string(98, 'a') + "\\");
  EXPECT_EQ(mixed, std::string(98, 'a'));
  EXPECT_EQ(FilterSaveComment(std::string(120, 'a')).size(), kMaxSaveCommentBytes);
}

TEST(SlotText, MarksOfTheTextDrawerBecomeFullWidthCharacters) {
  struct Case {
    std::string raw;
    std::string shown;
  };
  // The backslash becomes 81 5F here, not the 81 8F the comment filter stores. Double-byte
  // characters are stepped over as pairs, so the 5C in 95 5C is not taken for a backslash. Control
  // bytes and a lone lead byte at the end disappear.
  const std::vector<Case> cases = {
      {"a\\nb", "a\x81\x5Fnb"},
      {"#1", "\x81\x94" "1"},
      {"x{y}", "x\x81\x6Fy\x81\x70"},
      {"\x82\xA0{", "\x82\xA0\x81\x6F"},
      {"\x95\x5C", "\x95\x5C"},
      {"tab\there", "tabhere"},
      {"end\x82", "end"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainSlotText(c.raw), c.shown) << c.raw;
}

}  // namespace
