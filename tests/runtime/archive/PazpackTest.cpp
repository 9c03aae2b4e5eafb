/*
 * Runs the pazpack command-line program as a child process and checks its archives from both
 * sides: through the runtime's own reader, and through the program's list and extract commands.
 * Each test builds its input in a temporary directory, names paths inside it on the command line,
 * and judges the exit status together with the captured output. The last test feeds in bad input
 * and checks the form of the error message and that no partial output is left.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/archive/Archives.h"
#include "tests/runtime/archive/ArchiveFixtures.h"
#include "tests/support/TempDir.h"

namespace {

// Host file names are UTF-8; literals here compile to Shift-JIS, so spell it out.
#define kNihonUtf8 "\xE6\x97\xA5\xE6\x9C\xAC"

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the packer built with the project.
ToolRun Pazpack(const TempDir& dir, const std::string& arguments) {
  // Each run in the same directory overwrites these two capture files, so their contents are
  // copied into the result before returning.
  const std::string command = std::string(QUILLMO_BINARY_DIR) + "/tools/pazpack " + arguments + " >" +
                              dir.File("stdout") + " 2>" + dir.File("stderr");
  const int raw = std::system(command.c_str());
  const auto out = dir.Read("stdout"), err = dir.Read("stderr");
  // -1 marks a command that did not exit normally; real exit codes run from 0 to 255, so the two
  // cannot be confused.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(out.begin(), out.end()), std::string(err.begin(), err.end())};
}

TEST(Pazpack, PackedPartsReadBackThroughTheReaderAndExtract) {
  // The three pairs give one compressed archive (0), one stored because of --store (3) and one
  // that is stored without the flag (9).
  for (const auto& [archive, store] : {std::pair{0, false}, {3, true}, {9, false}}) {
    SCOPED_TRACE(archive);
    TempDir dir;
    dir.Write("src/Title.PNG", Noise(3000, 1));
    dir.Write("src/script/start.sc", Text(5000, 2));
    dir.Write("src/" kNihonUtf8 ".txt", std::string("kana"));
    const std::string name = ArchiveName(archive);
    const std::string flags = "--archive " + std::to_string(archive) + (store ? " --store " : " ");
    // pack takes the full file name with .paz, while the reader, list and extract below take the
    // same path without the extension.
    ToolRun r = Pazpack(dir, "pack " + flags + dir.File("src") + " " + dir.File(name + ".paz"));
    ASSERT_EQ(r.status, 0) << r.err;

    ConfiguredArchive a(archive);
    ASSERT_TRUE(a.reader.Open(dir.File(name).c_str()));
    // The lookups differ from the packed names in letter case and use a backslash for the
    // directory, so they pass only if names are folded and separators converted.
    ASSERT_TRUE(a.reader.OpenEntry("TITLE.png"));
    EXPECT_EQ(ReadWhole(a.reader), Noise(3000, 1));
    ASSERT_TRUE(a.reader.OpenEntry("script\\START.SC"));
    EXPECT_EQ(ReadWhole(a.reader), Text(5000, 2));
    ASSERT_TRUE(a.reader.OpenEntry("\x93\xfa\x96\x7b.txt"));  // the name in Shift-JIS
    // Entries() is keyed by the folded name, hence the lower case for a file packed as Title.PNG.
    // Method 1 means compressed.
    const bool compressed = a.reader.Entries().at("title.png").method == 1;
    EXPECT_EQ(compressed, !store && archive != 9);

    r = Pazpack(dir, "list " + flags + dir.File(name));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("script\\start.sc\t5000\t"), std::string::npos) << r.out;
    r = Pazpack(dir, "extract " + flags + dir.File(name) + " " + dir.File("out"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Read("out/script/start.sc"), Text(5000, 2));
    // The name went in as UTF-8, was found above as Shift-JIS, and must come out as UTF-8 again.
    EXPECT_EQ(dir.Read("out/" kNihonUtf8 ".txt"), Bytes("kana"));
  }
}

TEST(Pazpack, ReadsPatchPartsLikeThePlayerWithAKeyFile) {
  TempDir dir;
  // Each key line holds a kind, the archive number and 64 digits; a line starting with # is
  // skipped.
  std::string keys = "# packer keys\nindex 4 " + std::string(64, 'c') + "\nentry 4 " + std::string(64, 'd') + "\n";
  dir.Write("keys.txt", keys);
  dir.Write("base/a.png", std::string("base"));
  dir.Write("base/b.png", std::string("base b"));
  dir.Write("patch/A.png", std::string("patched"));
  const std::string k = " --archive 4 --keys " + dir.File("keys.txt") + " ";
  ASSERT_EQ(Pazpack(dir, "pack" + k + dir.File("base") + " " + dir.File("sys.paz")).status, 0);
  // sys5.paz is picked up as a patch part when the base name sys is opened. Its A.png replaces
  // a.png from sys.paz, and b.png, which the patch lacks, still comes from the base.
  ASSERT_EQ(Pazpack(dir, "pack" + k + dir.File("patch") + " " + dir.File("sys5.paz")).status, 0);
  ToolRun r = Pazpack(dir, "extract" + k + dir.File("sys") + " " + dir.File("out"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("out/a.png"), Bytes("patched"));
  EXPECT_EQ(dir.Read("out/b.png"), Bytes("base b"));
  // Without the key file the built-in keys do not open the part.
  r = Pazpack(dir, "list --archive 4 " + dir.File("sys"));
  EXPECT_NE(r.status, 0);
}

TEST(Pazpack, BadInputIsOneLineAndLeavesNothingBehind) {
  TempDir dir;
  dir.Write("src/a.txt", std::string("a"));
  dir.Write("src/A.TXT", std::string("b"));  // the same name once folded
  dir.Write("bad.txt", std::string("index 1 zz\n"));
  dir.Write("junk.paz", Noise(100, 3));
  // The fourth case has a valid archive number and existing paths, so it is the clash of a.txt
  // with A.TXT that must stop it.
  const std::string cases[] = {
      "",
      "pack " + dir.File("src") + " " + dir.File("x.paz"),
      "pack --archive 12 " + dir.File("src") + " " + dir.File("x.paz"),
      "pack --archive 0 " + dir.File("src") + " " + dir.File("x.paz"),
      "pack --archive 0 --keys " + dir.File("bad.txt") + " " + dir.File("src") + " " + dir.File("x.paz"),
      "pack --archive 0 " + dir.File("nothing") + " " + dir.File("x.paz"),
      "list --archive 0 " + dir.File("junk"),
      "list --archive 0 " + dir.File("nothing"),
      "frobnicate --archive 0 x",
      "extract --archive 0 " + dir.File("junk") + " " + dir.File("out"),
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments);
    const ToolRun r = Pazpack(dir, arguments);
    EXPECT_NE(r.status, 0);
    ASSERT_FALSE(r.err.empty());
    // The first newline must also be the last character, which means exactly one line. The
    // assertion above keeps size() - 1 from wrapping on empty output.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.rfind("pazpack: ", 0), 0u) << r.err;
  }
  // All cases share one directory, so a single look at the end finds an archive, output directory
  // or temporary file left by any of them.
  for (const auto& name : dir.Names()) EXPECT_TRUE(name != "x.paz" && name != "out" && name.find(".tmp") == std::string::npos) << name;
}

}  // namespace
