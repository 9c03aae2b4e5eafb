/*
 * Checks the sources that serve entries from a folder and from memory through the same calls for
 * opening, reading, seeking and cloning. A FileStream finds an entry in its folder; LoadFrom then
 * copies that open entry into a MemoryStream, so the entry must be opened first. The tests settle
 * what is left to read after an end, a close or a failed open, and which names a folder refuses.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "runtime/io/FileStream.h"
#include "runtime/io/MemoryStream.h"
#include "tests/runtime/archive/ArchiveFixtures.h"
#include "tests/support/TempDir.h"

namespace {

// A source that delivers fewer bytes than its size says.
class ShortSource : public FileStream {
 public:
  uint32_t Size() override { return 100; }
  // At most 40 bytes per call, with no position kept: asked for 100 it gives 40, well short of its
  // stated size.
  int32_t Read(void* buffer, uint32_t count) override { return count > 40 ? 40 : static_cast<int32_t>(count); }
  const std::string& GetEntryName() override { return name_; }
  std::string name_ = "short.wav";
};

class Loaded : public ::testing::Test {
 protected:
  // The order matters: folder, entry, then the copy, since LoadFrom takes whatever entry the
  // source has open.
  void SetUp() override {
    dir_.Write("clip.wav", Noise(25, 3));
    ASSERT_TRUE(files_.Open(dir_.Path().c_str()));
    ASSERT_TRUE(files_.OpenEntry("clip.wav"));
    ASSERT_TRUE(stream_.LoadFrom(&files_));
    stream_.OpenEntry("clip.wav");
  }
  TempDir dir_;
  FileStream files_;
  MemoryStream stream_;
};

TEST_F(Loaded, ReadsInPiecesAndSeeksInsideOnly) {
  uint8_t b[10];
  EXPECT_EQ(stream_.Read(b, 10), 10);
  EXPECT_EQ(stream_.Read(b, 10), 10);
  // 25 bytes in steps of 10 leave 5: a short read is given as it is, and only the next one returns
  // 0.
  EXPECT_EQ(stream_.Read(b, 10), 5);
  EXPECT_EQ(stream_.Read(b, 10), 0);
  // 25 is the end itself and is refused; 24, the last byte, is the furthest position allowed.
  EXPECT_FALSE(stream_.Seek(25));
  EXPECT_TRUE(stream_.Seek(24));
  EXPECT_EQ(stream_.Read(b, 10), 1);
  EXPECT_EQ(b[0], Noise(25, 3)[24]);
}

TEST_F(Loaded, CloseKeepsTheDataButEntryCloseReleasesIt) {
  EXPECT_TRUE(stream_.Close());
  EXPECT_EQ(stream_.Size(), 25u);
  EXPECT_TRUE(stream_.CloseEntry());
  uint8_t b[4];
  // -1 means that no data is held, while 0 means the end of data that is.
  EXPECT_EQ(stream_.Read(b, 4), -1);
  EXPECT_EQ(stream_.Size(), 0u);
  EXPECT_FALSE(stream_.Seek(0));
  EXPECT_EQ(stream_.Clone(), nullptr);
}

TEST(MemoryStream, LoadFromRefusesMissingOrShortSources) {
  MemoryStream m("voice");
  EXPECT_EQ(m.GetEntryName(), "voice");
  EXPECT_FALSE(m.LoadFrom(nullptr));
  FileStream noEntry;
  EXPECT_FALSE(m.LoadFrom(&noEntry));  // no entry was opened on it
  ShortSource shortSource;
  // Repeated reads would gather 40, 40 and 20 bytes and reach 100, so the refusal shows that one
  // short read is enough to fail the load.
  EXPECT_FALSE(m.LoadFrom(&shortSource));
  EXPECT_EQ(m.Size(), 100u);  // the buffer stays at full size
  uint8_t b[100];
  // All 100 bytes can still be read, so only the result of LoadFrom tells a caller that the
  // content is incomplete.
  EXPECT_EQ(m.Read(b, 100), 100);
  MemoryStream unnamed(nullptr);
  EXPECT_EQ(unnamed.GetEntryName(), "");
}

TEST(MemoryStream, EmptyEntryLoadsAndReadsNothing) {
  TempDir dir;
  dir.Write("se.paz", Pack({{"silence.wav", {}}}, OptionsFor(7, true)));
  ConfiguredArchive a(7);
  ASSERT_TRUE(a.reader.Open(dir.File("se").c_str()));
  ASSERT_TRUE(a.reader.OpenEntry("silence.wav"));
  MemoryStream m;
  EXPECT_TRUE(m.LoadFrom(&a.reader));
  uint8_t b[4];
  // 0 and not -1: an empty entry counts as loaded.
  EXPECT_EQ(m.Read(b, 4), 0);
}

TEST(FileStream, EntriesComeFromTheFolder) {
  TempDir dir;
  dir.Write("a.txt", std::string("alpha"));
  dir.Write("sub/b.txt", std::string("beta"));
  FileStream s(dir.Path().c_str());
  uint8_t b[16];
  EXPECT_EQ(s.Read(b, 4), 0);  // no entry yet
  EXPECT_EQ(s.Size(), 0u);
  // The file was written with a slash; a backslash in an entry name must find it too.
  ASSERT_TRUE(s.OpenEntry("sub\\b.txt"));
  EXPECT_EQ(s.Size(), 4u);
  EXPECT_EQ(s.Read(b, 16), 4);
  ASSERT_TRUE(s.Seek(2));
  EXPECT_EQ(s.Read(b, 16), 2);
  EXPECT_FALSE(s.OpenEntry("missing.txt"));
  // The name asked for is kept even though the open failed.
  EXPECT_EQ(s.GetEntryName(), "missing.txt");
  // A failed or refused open leaves nothing of the entry before it to read.
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_EQ(s.Read(b, 16), 0);
  EXPECT_FALSE(s.Seek(0));
  ASSERT_TRUE(s.OpenEntry("a.txt"));
  EXPECT_FALSE(s.OpenEntry("../a.txt"));
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_EQ(s.Read(b, 16), 0);
  // The next entry is read from its own start, whatever the one before left.
  ASSERT_TRUE(s.OpenEntry("sub\\b.txt"));
  // Leaves the position at 3, which would cut "alpha" to "ha" if it carried over to the next
  // entry.
  ASSERT_TRUE(s.Seek(3));
  ASSERT_TRUE(s.OpenEntry("a.txt"));
  EXPECT_EQ(s.Size(), 5u);
  EXPECT_EQ(ReadWhole(s), Bytes("alpha"));
  auto clone = s.Clone();
  ASSERT_NE(clone, nullptr);
  ASSERT_TRUE(clone->OpenEntry("a.txt"));
  EXPECT_EQ(ReadWhole(*clone), Bytes("alpha"));
  EXPECT_TRUE(s.Open((dir.Path() + "does-not-exist").c_str()));  // a folder is taken as given
  // Open accepted a missing folder, so the failure appears only here.
  EXPECT_FALSE(s.OpenEntry("a.txt"));
  EXPECT_FALSE(s.OpenPart("x"));
}

TEST(FileStream, WithoutAFolderNamesAreRelativeToTheCurrentDirectory) {
  TempDir dir;
  dir.Write("here.txt", std::string("cwd"));
  char previous[PATH_MAX];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  FileStream s;
  // The result is stored, not asserted, because a failed assertion would return before the
  // directory is restored.
  const bool opened = s.OpenEntry("here.txt");
  const auto bytes = opened ? ReadWhole(s) : std::vector<uint8_t>();
  // The current directory belongs to the whole process, so it is put back before any result is
  // checked.
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_TRUE(opened);
  EXPECT_EQ(bytes, Bytes("cwd"));
}

TEST(FileStream, NamesNeverLeaveTheFolder) {
  TempDir outer;
  // This file really exists one level up, so a refusal is not just a file that was not found.
  outer.Write("secret.txt", std::string("outside"));
  outer.Write("inner/ok.txt", std::string("inside"));
  FileStream s((outer.Path() + "inner").c_str());
  // Covers both kinds of slash, a climb hidden behind a subfolder, absolute paths, a drive letter
  // and a bare "..".
  const char* refused[] = {"../secret.txt", "..\\secret.txt", "sub/../../secret.txt", "/etc/passwd",
                           "\\etc\\passwd", "C:\\x.txt", ".."};
  for (const char* name : refused) EXPECT_FALSE(s.OpenEntry(name)) << name;
  EXPECT_TRUE(s.OpenEntry("ok.txt"));
  // Two dots inside a name are no step upwards and stay allowed.
  EXPECT_TRUE(FileStream::IsSafeEntryName("a..b.txt"));
}

}  // namespace
