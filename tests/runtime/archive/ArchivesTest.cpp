/*
 * Checks how the player's numbered archives are created, opened and destroyed, and how a keys text
 * replaces the keys they open with. PackAll writes one part per archive into a temporary folder;
 * CreateArchives and then OpenArchives get that same folder, so the parts must be written first.
 * The archives are shared state reached through GetArchive, which is why tests end by destroying
 * them. The fixture gathers debug lines and reported errors, so that a test can compare them in
 * order. The parsing tests work on ArchiveKeys objects alone and need no files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/archive/Archives.h"
#include "runtime/io/SystemUtilities.h"
#include "tests/runtime/archive/ArchiveFixtures.h"
#include "tests/support/TempDir.h"

namespace {

// Writes the high four bits first, so 0x1F becomes "1f". A 32-byte key gives the 64 digits that a
// line of keys.txt needs.
std::string HexOf(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s.push_back(digits[p[i] >> 4]);
    s.push_back(digits[p[i] & 15]);
  }
  return s;
}

// Packs one part per archive file, as the player expects beside it.
void PackAll(const TempDir& dir, const ArchiveKeys& keys, const char* skip = nullptr) {
  for (int n = 0; n < kArchiveCount; ++n) {
    const std::string name = ArchiveName(n);
    // The skip name has no ".paz": passing "bgm" leaves bgm.paz unwritten.
    if (skip && name == skip) continue;
    // The options hold bare pointers into keys, which must therefore outlive the Pack call below.
    PazWriterOptions o;
    o.indexKey = keys.index[n].data();
    // A substituted archive gets a byte table and stored entries; the others get an entry key and
    // compression. The two are never mixed here.
    o.substitute = ArchiveUsesSubstitution(n);
    o.entryKey = o.substitute ? nullptr : keys.entry[n].data();
    o.compress = !o.substitute;
    if (o.substitute) o.table = RandomSubstitutionTable();
    // The text holds the archive's own name, so a read that reaches the wrong archive shows up as
    // different bytes.
    dir.Write(name + ".paz", Pack({{"readme.txt", Bytes("archive " + name)}}, o));
  }
}

class ArchiveStep : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this fixture, so TearDown has to remove it before log_ goes away.
    debug_output::SetSink([this](const std::string& line) { log_.push_back(line); });
    shown_.clear();
  }
  void TearDown() override {
    debug_output::SetSink(nullptr);
    DestroyArchives();
  }
  // Given to OpenArchives as a plain function pointer, so it can hold no fixture and keeps its
  // calls in the static shown_. It answers IDOK at once, and no box waits for a user.
  static int Record(UINT entry, UINT flags) {
    shown_.push_back({entry, flags});
    return IDOK;
  }
  TempDir dir_;
  std::vector<std::string> log_;
  // Static, so it outlives each test; SetUp empties it, or one test would count the calls of
  // another.
  static inline std::vector<std::pair<UINT, UINT>> shown_;
};

TEST_F(ArchiveStep, OpensAllTenAndLogsEach) {
  PackAll(dir_, ArchiveKeys());
  CreateArchives(dir_.Path());
  ASSERT_TRUE(OpenArchives(dir_.Path(), &ArchiveStep::Record));
  EXPECT_TRUE(shown_.empty());
  ASSERT_EQ(log_.size(), 10u);
  for (int n = 0; n < kArchiveCount; ++n) {
    // n is both the position in the log and the number in the line, which proves that the archives
    // open in numeric order.
    EXPECT_EQ(log_[n], "archive file open succeed : " + std::to_string(n) + " : " + dir_.Path() + ArchiveName(n) + "\n");
    ASSERT_NE(GetArchive(n), nullptr);
    ASSERT_TRUE(GetArchive(n)->OpenEntry("readme.txt")) << n;
    EXPECT_EQ(ReadWhole(*GetArchive(n)), Bytes(std::string("archive ") + ArchiveName(n)));
  }
  EXPECT_EQ(GetArchive(-1), nullptr);
  EXPECT_EQ(GetArchive(10), nullptr);
  EXPECT_TRUE(GetArchive(9)->SubstitutionEnabled());
}

TEST_F(ArchiveStep, MissingArchiveShowsEntry110AndStops) {
  PackAll(dir_, ArchiveKeys(), "bgm");
  CreateArchives(dir_.Path());
  EXPECT_FALSE(OpenArchives(dir_.Path(), &ArchiveStep::Record));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], (std::pair<UINT, UINT>{110, MB_ICONERROR}));
  // Numbers 0 to 4 log a success and 5 its failure, which makes six lines; 6 to 9 are not tried.
  ASSERT_EQ(log_.size(), 6u);
  EXPECT_EQ(log_[5], "archive file open failed : 5 : " + dir_.Path() + "bgm\n");
  EXPECT_TRUE(GetArchive(4)->IsOpened());  // the ones before stay open
  // The part for 6 is on disk and its object exists, but the opening ended at 5.
  EXPECT_FALSE(GetArchive(6)->IsOpened());
}

TEST_F(ArchiveStep, KeysFileReplacesBuiltInKeysAndIsNeverLogged) {
  ArchiveKeys custom;
  std::string text = "# test keys\n";
  // 2 and 8 are left out because they share keys with 1 and 7; one line in the file has to serve
  // both of a pair.
  for (int n : {0, 1, 3, 4, 5, 6, 7, 9}) {
    // The mask runs from 0x11 for archive 0 to 0xAA for archive 9 and is never zero, so every byte
    // differs from the built-in key.
    for (auto& b : custom.index[n]) b = static_cast<uint8_t>(b ^ (0x11 * (n + 1)));
    custom.index[ArchiveKeys::SharedWith(n)] = custom.index[n];
    text += "index " + std::to_string(n) + " " + HexOf(custom.index[n].data(), 32) + "\n";
  }
  for (auto& b : custom.entry[6]) b = static_cast<uint8_t>(~b);
  text += "entry 6 " + HexOf(custom.entry[6].data(), 32) + "\n";
  // The parts are made with the changed keys, so they open only if keys.txt was really applied.
  PackAll(dir_, custom);
  dir_.Write("keys.txt", text);
  CreateArchives(dir_.Path());
  ASSERT_TRUE(OpenArchives(dir_.Path()));
  ASSERT_TRUE(GetArchive(6)->OpenEntry("readme.txt"));
  EXPECT_EQ(ReadWhole(*GetArchive(6)), Bytes("archive voice"));
  EXPECT_EQ(CurrentKeys().entry[6], custom.entry[6]);

  // A damaged key file is not used at all; its line is named, its key is not.
  DestroyArchives();
  log_.clear();
  const std::string key = HexOf(custom.index[0].data(), 32);
  dir_.Write("keys.txt", "index 0 " + key + "\nentry 12 " + key + "\n");
  CreateArchives(dir_.Path());
  EXPECT_FALSE(OpenArchives(dir_.Path()));  // built-in keys do not open these parts
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_[0], "keys.txt : not used, line 2: the archive number must be 0 to 9\n");
  // Looking for the first 16 digits also catches a line that shows only the start of the key.
  for (const auto& line : log_) EXPECT_EQ(line.find(key.substr(0, 16)), std::string::npos) << line;
}

TEST(ArchiveKeys, LinesAndTheirErrors) {
  const std::string k64(64, 'a');
  struct Case {
    std::string text;
    bool ok;
    std::string error;
  };
  const Case cases[] = {
      {"", true, ""},
      {"# only a comment\n\n   \n", true, ""},
      {"index 3 " + k64 + "\n", true, ""},
      {"entry 8 " + std::string(64, 'F') + "\r\n", true, ""},
      {"store 74657376", true, ""},
      {"index 3 " + std::string(62, 'a'), false, "line 1: a key must be 64 hexadecimal digits"},
      {"\nindex 3 " + std::string(63, 'a') + "g", false, "line 2: a key must be 64 hexadecimal digits"},
      {"index 10 " + k64, false, "line 1: the archive number must be 0 to 9"},
      {"index " + k64, false, "line 1: the archive number must be 0 to 9"},
      {"mov 3 " + k64, false, "line 1: unknown key kind (index, entry or store)"},
      {"index 3 " + k64 + " extra", false, "line 1: too many fields"},
      {"store " + std::string(114, '1'), false, "line 1: the store key must be 1 to 56 bytes in hexadecimal"},
      {"store", false, "line 1: expected: store HEX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ArchiveKeys keys;
    std::string error;
    EXPECT_EQ(keys.Parse(c.text, &error), c.ok);
    EXPECT_EQ(error, c.error);
    if (!c.ok) {
      // The keys must equal the built-in ones after any error.
      EXPECT_EQ(keys.index, ArchiveKeys::kBuiltInIndex);  // nothing applied
    }
  }
}

TEST(ArchiveKeys, SharedFilesShareKeysAndStoreDefaultsToTheBuiltIn) {
  ArchiveKeys keys;
  EXPECT_EQ(keys.store, (std::vector<uint8_t>{'t', 'e', 's', 'v', 'o', 'r'}));
  for (auto [a, b] : {std::pair{1, 2}, {7, 8}}) {
    EXPECT_EQ(keys.index[a], keys.index[b]);
    EXPECT_EQ(keys.entry[a], keys.entry[b]);
  }
  // One line sets the second of a pair and the other the first, so sharing is shown to work in
  // both directions.
  ASSERT_TRUE(keys.Parse("entry 2 " + std::string(64, '0') + "\nindex 7 " + std::string(64, '1') + "\nstore 0102", nullptr));
  EXPECT_EQ(keys.entry[1], ArchiveKeys::Key{});
  EXPECT_EQ(keys.index[8][0], 0x11);
  EXPECT_EQ(keys.store, (std::vector<uint8_t>{1, 2}));
  EXPECT_NE(keys.index[0], keys.index[3]);  // the files have keys of their own
}

}  // namespace

namespace {

// The build packs the demo archives next to the player; they open as the player opens them.
TEST(DemoArchives, OpenWithTheBuiltInKeys) {
  // The slash is needed because file names are appended to the directory as they are.
  const std::string directory = std::string(QUILLMO_BINARY_DIR) + "/";
  // The presence of scr.paz decides whether the demo was built; without it the test is skipped,
  // not failed.
  if (!FileExists((directory + "scr.paz").c_str())) GTEST_SKIP() << "built without the demo";
  CreateArchives(directory);
  EXPECT_TRUE(OpenArchives(directory));
  ASSERT_TRUE(GetArchive(9)->OpenEntry("readme.txt"));
  EXPECT_GT(GetArchive(9)->Size(), 0u);
  // This test has no fixture to clean up after it, so it destroys the shared archives itself.
  DestroyArchives();
}

}  // namespace
