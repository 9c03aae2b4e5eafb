// Pictures loaded from real archive parts, packed the way the player's data is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/archive/ArchiveKeys.h"
#include "runtime/archive/Archives.h"
#include "runtime/image/CImage.h"
#include "runtime/archive/PazWriter.h"
#include "tests/support/PngFixtures.h"
#include "tests/support/TestArchives.h"

namespace {

namespace fs = std::filesystem;

// Writes the same three pictures into a part for each archive number, opens them all, and lets the
// tests load entries through CImage by archive number and entry name. Each test gets a fresh
// directory, and teardown destroys the archives before deleting their files.
class ArchivePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's files.
    dir = fs::temp_directory_path() / ("quillmo_arcpng_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    rgba = MakePng({30, 20, PNG_COLOR_TYPE_RGB_ALPHA, 8});
    const std::vector<uint8_t> palette = MakePng({17, 5, PNG_COLOR_TYPE_PALETTE, 8, true});
    // A PNG's closing IEND chunk takes 12 bytes, so losing 40 also damages the chunk before it.
    std::vector<uint8_t> cut(rgba.begin(), rgba.end() - 40);
    for (int n = 0; n < kArchiveCount; ++n) {
      // Archive 3 alone gets false here, which makes it the stored one.
      const PazWriterOptions o = OptionsFor(n, n != 3);
      std::string error;
      ASSERT_TRUE(WritePazPart((dir / (std::string(ArchiveName(n)) + ".paz")).string(),
                               {{"mainmenu.png", rgba}, {"pal.png", palette}, {"cut.png", cut}}, o, &error))
          << error;
    }
    const std::string path = dir.string() + "/";
    CreateArchives(path);
    ASSERT_TRUE(OpenArchives(path));
  }
  void TearDown() override {
    DestroyArchives();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::vector<uint8_t> rgba;
};

TEST_F(ArchivePictures, EveryArchiveKindDeliversTheSamePicture) {
  CImage first;
  ASSERT_TRUE(first.Load(4, "mainmenu.png", true));
  EXPECT_EQ(first.GetName(), "mainmenu.png");
  EXPECT_EQ(first.Width(), 30);
  // Compressed and enciphered (4), stored and enciphered (3), substituted (9).
  for (int n : {0, 3, 9}) {
    CImage other;
    ASSERT_TRUE(other.Load(n, "MainMenu.png", true)) << n;  // names are folded by the archive
    // Fatal on mismatch, because memcmp below reads first.Size() bytes from both pictures.
    ASSERT_EQ(other.Size(), first.Size());
    EXPECT_EQ(std::memcmp(other.Bits(), first.Bits(), first.Size()), 0) << n;
  }
  CImage pal;
  ASSERT_TRUE(pal.Load(1, "pal.png", false));
  EXPECT_EQ(pal.BitsPerPixel(), 32);
  // The top byte is alpha; times 17 stretches 0..15 over 0..255, as 15 * 17 = 255.
  EXPECT_EQ(pal.GetPixelRaw(0, 0) >> 24, uint32_t(FixtureSample(0, 0, 0, 4) * 17));
}

TEST_F(ArchivePictures, TruncatedEntryFailsWithoutName) {
  // One compressed and one stored archive, so the cut is met on both reading paths.
  for (int n : {4, 3}) {
    CImage img;
    EXPECT_FALSE(img.Load(n, "cut.png", true)) << n;
    EXPECT_EQ(img.GetName(), "");
  }
}

}  // namespace
