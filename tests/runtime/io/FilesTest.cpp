/*
 * Runs the file layer against real temporary directories: whole-file helpers, the reader and
 * writer classes, existence and size queries, and a few system and text helpers. The writing tests
 * rest on one rule: data gathers in a temporary file that takes the real name only after
 * everything succeeded, so they check the directory listing as well as the contents. Failed writes
 * are provoked by closing the writer's descriptor from outside.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/io/FileReader.h"
#include "runtime/io/FileWriter.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/io/ZInflator.h"
#include "tests/support/FifoInPlace.h"
#include "tests/support/TempDir.h"

namespace {

// Gives an empty string when getcwd fails, for instance because the path does not fit the buffer.
std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST(Files, ReadWholeFileCountsAnyBytesAsSuccess) {
  TempDir dir;
  dir.Write("empty", std::string());
  dir.Write("ten", std::string("0123456789"));
  char buffer[20] = {};
  // The result tells whether anything was read, not whether the buffer was filled: an empty file
  // gives -1, while asking for 20 bytes of a 10-byte file gives 0.
  EXPECT_EQ(ReadWholeFile(dir.File("empty").c_str(), buffer, 1), -1);
  EXPECT_EQ(ReadWholeFile(dir.File("ten").c_str(), buffer, 20), 0);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_EQ(ReadWholeFile(dir.File("missing").c_str(), buffer, 1), -1);
  EXPECT_EQ(ReadWholeFile(dir.File("ten").c_str(), nullptr, 1), -1);
  EXPECT_EQ(GetFileSizeByName(dir.File("ten").c_str()), 10);
  EXPECT_EQ(GetFileSizeByName(dir.File("missing").c_str()), -1);
  EXPECT_TRUE(FileExists(dir.File("ten").c_str()));
  EXPECT_FALSE(FileExists(dir.File("missing").c_str()));
  EXPECT_FALSE(FileExists(dir.Path().c_str()));  // a folder is not a file
}

// Every way the layer reads a file refuses what is not a regular one at
// once: a pipe would wait for a writer for good, a device never ends.
TEST(Files, EveryReaderRefusesPipesAndDevices) {
  TempDir dir;
  FifoInPlace pipe(dir.File("system.dat"));
  ASSERT_TRUE(pipe.Made());
  // The folder belongs in this list because open() for reading succeeds on a directory too, so a
  // successful open alone does not prove a regular file.
  for (const std::string& path : {pipe.Path(), std::string("/dev/zero"), dir.Path()}) {
    FileReader reader;
    EXPECT_FALSE(reader.Open(path)) << path;
    EXPECT_FALSE(FileExists(path.c_str())) << path;
    EXPECT_EQ(GetFileSizeByName(path.c_str()), -1) << path;
    char buffer[16];
    EXPECT_EQ(ReadWholeFile(path.c_str(), buffer, sizeof buffer), -1) << path;
    // Old text must not survive a refused read, or a caller that ignores the result would take it
    // for the file's content.
    std::string text = "left over";
    EXPECT_FALSE(ReadWholeFile(path, text, 1 << 20)) << path;
    EXPECT_EQ(text, "") << path;
    ZInflator inflator;
    EXPECT_FALSE(inflator.Open(path.c_str())) << path;
  }
  EXPECT_EQ(pipe.ReadersLetThrough(), 0);
}

TEST(Files, DirectoryExistsLeavesTheCurrentDirectoryAlone) {
  TempDir dir;
  dir.Write("file", std::string("x"));
  // Testing a folder by changing into it would shift every relative path in the process, so the
  // current directory is compared after a hit and after a miss.
  const std::string before = CurrentDirectory();
  EXPECT_TRUE(DirectoryExists(dir.Path().c_str()));
  EXPECT_EQ(CurrentDirectory(), before);
  EXPECT_FALSE(DirectoryExists(dir.File("nothing").c_str()));
  EXPECT_EQ(CurrentDirectory(), before);
  EXPECT_FALSE(DirectoryExists(dir.File("file").c_str()));
  EXPECT_FALSE(DirectoryExists(""));
}

TEST(Files, BackslashesSeparateFolders) {
  TempDir dir;
  dir.Write("save/slot.txt", std::string("abc"));
  // On a POSIX system a backslash is an ordinary character in a name, so finding the 3 bytes shows
  // that the path was translated.
  std::string windowsStyle = dir.Path() + "save\\slot.txt";
  EXPECT_EQ(GetFileSizeByName(windowsStyle.c_str()), 3);
}

TEST(Files, WriteWholeFileReplacesOnlyOnSuccess) {
  TempDir dir;
  const std::string path = dir.File("system.dat");
  ASSERT_EQ(WriteWholeFile(path.c_str(), "first", 5), 0);
  ASSERT_EQ(WriteWholeFile(path.c_str(), "second!", 7), 0);
  EXPECT_EQ(dir.Read("system.dat"), (std::vector<uint8_t>{'s', 'e', 'c', 'o', 'n', 'd', '!'}));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"system.dat"});  // no temporary left
  // A folder that cannot be written: the old file, if any, stays.
  EXPECT_EQ(WriteWholeFile(dir.File("no/such/folder/x").c_str(), "abc", 3), -1);
  // A null source is refused before the existing file is touched: the 7 bytes of "second!" are
  // still there.
  EXPECT_EQ(WriteWholeFile(path.c_str(), nullptr, 3), -1);
  EXPECT_EQ(dir.Read("system.dat").size(), 7u);
}

TEST(Files, FailedWriteIsStickyAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("cgv.dat");
  ASSERT_EQ(WriteWholeFile(path.c_str(), "old", 3), 0);
  {
    FileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    EXPECT_EQ(writer.Write("new", 3), 3);
    // Make the descriptor refuse: a write that fails must not be forgotten.
    const int fd = writer.Handle();
    // The duplicate keeps the open file alive while its number is closed, and dup2 later puts it
    // back under the same number. Nothing may open a file in between, since it could be given the
    // freed number.
    const int saved = dup(fd);
    close(fd);
    EXPECT_EQ(writer.Write("more", 4), -1);
    dup2(saved, fd);
    close(saved);
    // The descriptor works again here, so this failure can only come from the error the writer
    // remembered.
    EXPECT_EQ(writer.Write("x", 1), -1);
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.Finish());
  }
  // The writer is destroyed by now: its destructor neither put the 3 good bytes in place nor left
  // the temporary file behind.
  EXPECT_EQ(dir.Read("cgv.dat"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"cgv.dat"});
}

TEST(Files, WriterDiscardAndReaderPositions) {
  TempDir dir;
  const std::string path = dir.File("data.bin");
  {
    FileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    writer.Write("abc", 3);
    // After Discard the destructor has nothing to put in place, so the path does not come into
    // being.
    writer.Discard();
  }
  EXPECT_FALSE(FileExists(path.c_str()));
  {
    FileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    writer.Write("0123456789", 10);
  }  // closing puts the file in place
  FileReader reader;
  // Without an open file Tell and Read answer -1 and Seek answers false, even where there would be
  // nothing to do.
  EXPECT_EQ(reader.Tell(), -1);
  EXPECT_FALSE(reader.Seek(uint64_t{0}));
  EXPECT_EQ(reader.Read(nullptr, 0), -1);
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.Size(), 10u);
  // From offset 6 of 10 only 4 bytes remain, so a read of 8 returns 4. The next read returns 0,
  // which keeps the end of the file apart from an error, -1.
  ASSERT_TRUE(reader.Seek(6, 0));
  EXPECT_EQ(reader.Tell(), 6);
  char buffer[8] = {};
  EXPECT_EQ(reader.Read(buffer, 8), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(reader.Read(buffer, 8), 0);
  // The weekday starts at -1 because 0 is a valid answer and would hide a value that was not
  // filled in. Null pointers are accepted for the parts a caller does not want.
  int year = 0, month = 0, day = 0, weekday = -1;
  EXPECT_TRUE(reader.GetLocalTime(&year, &month, &day, &weekday, nullptr, nullptr, nullptr));
  EXPECT_GE(year, 2020);
  EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31 && weekday >= 0 && weekday <= 6);
  reader.Close();
  EXPECT_FALSE(reader.GetLocalTime(&year, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

// The size the open saw comes without asking again; asking again sees the
// file as it is now.
TEST(Files, ReaderKeepsTheSizeItOpenedWith) {
  TempDir dir;
  dir.Write("ten", std::string("0123456789"));
  dir.Write("three", std::string("abc"));
  FileReader reader;
  EXPECT_EQ(reader.OpenedSize(), 0u);
  ASSERT_TRUE(reader.Open(dir.File("ten")));
  EXPECT_EQ(reader.OpenedSize(), 10u);
  // The unnamed stream closes at the end of this statement, so both bytes are in the file before
  // the sizes are compared: 10 as opened, 12 as it is now.
  std::ofstream(dir.File("ten"), std::ios::binary | std::ios::app) << "ab";
  EXPECT_EQ(reader.OpenedSize(), 10u);
  EXPECT_EQ(reader.Size64(), 12u);
  ASSERT_TRUE(reader.Open(dir.File("three")));
  EXPECT_EQ(reader.OpenedSize(), 3u);
  // A failed Open also forgets the previous file, so its size of 3 cannot be taken for that of the
  // missing one.
  EXPECT_FALSE(reader.Open(dir.File("missing")));
  EXPECT_EQ(reader.OpenedSize(), 0u);
  ASSERT_TRUE(reader.Open(dir.File("three")));
  reader.Close();
  EXPECT_EQ(reader.OpenedSize(), 0u);
}

TEST(ToLowerSJIS, FoldsAsciiAndKeepsDoubleByteCharacters) {
  struct Case {
    std::string in, out;
  };
  // The literals are split because a hex escape takes in all hex digits that follow: "\x82A" would
  // be one escape. In the first double-byte case 0x82 claims the 'A' after it, so only 'B' is
  // folded.
  const Case cases[] = {
      {"BG01.PNG", "bg01.png"},
      {"MiXeD_09.Sc", "mixed_09.sc"},
      {"\x82" "A" "B", "\x82" "A" "b"},           // the second byte of a character stays
      {"\x95\x5C" "X", "\x95\x5C" "x"},           // a trail byte that is a backslash
      {"\xE0" "Z" "\xEF" "Q" "R", "\xE0" "Z" "\xEF" "Q" "r"},
      {"\xF0" "A", "\xF0" "a"},                   // 0xF0 starts no character here
      {"\xA0" "B" "\xDF" "C", "\xA0" "b" "\xDF" "c"},  // single-byte katakana
      {"END\x81", "end\x81"},                      // a lead byte at the very end
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToLowerSJIS(c.in), c.out) << c.in;
}

TEST(SystemUtilities, CpuAnswerIsStable) {
  EXPECT_EQ(DetectCpuFeatures(), DetectCpuFeatures());
#if defined(__x86_64__)
  EXPECT_TRUE(DetectCpuFeatures());  // every 64-bit x86 processor has MMX
#endif
  EXPECT_TRUE(IsNTKernel());
}

}  // namespace
