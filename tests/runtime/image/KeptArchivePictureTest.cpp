// Small archive pictures through the program's picture cache: the same
// picture as a plain load, again and again, and a new one once the entry
// holds other bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/image/CImage.h"
#include "runtime/image/CPNG.h"
#include "runtime/image/PictureCache.h"
#include "runtime/io/FileStream.h"
#include "tests/support/PngFixtures.h"
#include "tests/support/TempDir.h"

namespace {

DataSource* folderArchive = nullptr;

class KeptArchivePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::make_unique<FileStream>(dir.Path().c_str());
    folderArchive = folder.get();
    previousLookup = archiveLookup;
    archiveLookup = [](int index) -> DataSource* { return index == 4 ? folderArchive : nullptr; };
    pictureCache = &cache;
  }
  void TearDown() override {
    pictureCache = nullptr;
    archiveLookup = previousLookup;
    folderArchive = nullptr;
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) { dir.Write(name, bytes); }
  // The same load with no cache at all.
  static bool PlainLoad(CImage& image, const std::string& name, bool alpha) {
    pictureCache = nullptr;
    const bool ok = image.Load(4, name, alpha);
    return ok;
  }
  static bool Same(const CImage& a, const CImage& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() && a.BitsPerPixel() == b.BitsPerPixel() &&
           a.GetName() == b.GetName() && std::memcmp(a.Bits(), b.Bits(), a.Size()) == 0;
  }

  TempDir dir;
  PictureCache cache;
  std::unique_ptr<FileStream> folder;
  DataSource* (*previousLookup)(int) = nullptr;
};

TEST_F(KeptArchivePictures, AKeptPictureIsThePictureAPlainLoadGives) {
  Write("th_a.png", MakePng({108, 81, PNG_COLOR_TYPE_RGB_ALPHA, 8}));
  Write("pal.png", MakePng({17, 5, PNG_COLOR_TYPE_PALETTE, 8, true}));
  for (const char* name : {"th_a.png", "pal.png"}) {
    for (bool alpha : {true, false}) {
      SCOPED_TRACE(std::string(name) + (alpha ? " alpha" : " opaque"));
      CImage plain;
      ASSERT_TRUE(PlainLoad(plain, name, alpha));
      pictureCache = &cache;
      for (int round = 0; round < 2; ++round) {  // decoded and kept, then taken from the cache
        CImage kept;
        ASSERT_TRUE(kept.Load(4, name, alpha));
        EXPECT_TRUE(Same(kept, plain)) << "round " << round;
      }
    }
  }
  // One picture per name and alpha wish.
  EXPECT_EQ(cache.Count(), 4u);
}

TEST_F(KeptArchivePictures, AnEntryWrittenAgainIsDecodedAgainAndABrokenOneStillFails) {
  CImage first;
  Write("th_b.png", MakePng({108, 81, PNG_COLOR_TYPE_RGB, 8}));
  ASSERT_TRUE(first.Load(4, "th_b.png", false));
  // Another picture under the same name (the folder's file replaced).
  Write("th_b.png", MakePng({20, 10, PNG_COLOR_TYPE_RGB, 8}));
  CImage second;
  ASSERT_TRUE(second.Load(4, "th_b.png", false));
  EXPECT_EQ(second.Width(), 20);
  std::vector<uint8_t> cut = MakePng({108, 81, PNG_COLOR_TYPE_RGB, 8});
  cut.resize(cut.size() - 30);
  Write("th_b.png", cut);
  CImage third;
  EXPECT_FALSE(third.Load(4, "th_b.png", false));
  EXPECT_EQ(third.GetName(), "");
  // A missing entry fails as before.
  CImage missing;
  EXPECT_FALSE(missing.Load(4, "th_none.png", false));
}

TEST_F(KeptArchivePictures, OnlySmallPicturesAreKept) {
  // 300 x 100 x 4 bytes of store is past the size kept; a flat picture compresses small all the same.
  CImage wide(300, 100, 32);
  wide.FillRect(nullptr, RGB(1, 2, 3), 255);
  ASSERT_TRUE(wide.SavePNG(dir.File("wide.png")));
  CImage loaded;
  ASSERT_TRUE(loaded.Load(4, "wide.png", false));
  EXPECT_EQ(loaded.Width(), 300);
  EXPECT_EQ(cache.Count(), 0u);
}

// The bound is on the decoded store: 128 x 128 pixels of four bytes, 64 KiB,
// is kept; a row more is not, by either way of loading.
TEST_F(KeptArchivePictures, AStoreOfExactlyTheBoundIsKeptAndOneRowMoreIsNot) {
  for (const int rows : {128, 129}) {
    CImage flat(128, rows, 32);
    flat.FillRect(nullptr, RGB(4, 5, 6), 255);
    ASSERT_TRUE(flat.SavePNG(dir.File("edge" + std::to_string(rows) + ".png")));
  }
  CImage loaded;
  ASSERT_TRUE(loaded.Load(4, "edge128.png", false));
  ASSERT_TRUE(loaded.Load(4, "edge129.png", false));
  EXPECT_EQ(cache.Count(), 1u);
  ASSERT_NE(LoadSharedImageFromArchive(4, "edge129.png", true), nullptr);
  EXPECT_EQ(cache.Count(), 1u);
  ASSERT_NE(LoadSharedImageFromArchive(4, "edge128.png", true), nullptr);
  EXPECT_EQ(cache.Count(), 2u);
}

// A shared picture is the picture a plain load gives: the cache's own while
// the entry is small and unchanged, one of its own otherwise, none where a
// load fails.
TEST_F(KeptArchivePictures, ASharedPictureIsTheKeptOneAndElseThePlainLoadsPicture) {
  Write("th_s.png", MakePng({108, 81, PNG_COLOR_TYPE_RGB, 8}));
  CImage plain;
  ASSERT_TRUE(PlainLoad(plain, "th_s.png", false));
  pictureCache = &cache;
  const std::shared_ptr<const CImage> first = LoadSharedImageFromArchive(4, "th_s.png", false);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Same(*first, plain));
  EXPECT_EQ(LoadSharedImageFromArchive(4, "th_s.png", false), first);
  // A plain load of a picture kept by a shared one gives the same picture.
  CImage copied;
  ASSERT_TRUE(copied.Load(4, "th_s.png", false));
  EXPECT_TRUE(Same(copied, plain));
  EXPECT_EQ(cache.Count(), 1u);
  // Too large to keep, or no cache: a picture of its own each time.
  CImage wide(300, 100, 32);
  wide.FillRect(nullptr, RGB(1, 2, 3), 255);
  ASSERT_TRUE(wide.SavePNG(dir.File("wide.png")));
  const std::shared_ptr<const CImage> big = LoadSharedImageFromArchive(4, "wide.png", false);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->Width(), 300);
  EXPECT_EQ(big->GetPixelRaw(299, 99) & 0xFFFFFFu, 0x010203u);
  EXPECT_NE(LoadSharedImageFromArchive(4, "wide.png", false), big);
  pictureCache = nullptr;
  const std::shared_ptr<const CImage> uncached = LoadSharedImageFromArchive(4, "th_s.png", false);
  ASSERT_NE(uncached, nullptr);
  EXPECT_NE(uncached, first);
  EXPECT_TRUE(Same(*uncached, plain));
  pictureCache = &cache;
  // Missing, cut short, or from an archive that is not there: none.
  std::vector<uint8_t> cut = MakePng({108, 81, PNG_COLOR_TYPE_RGB, 8});
  cut.resize(cut.size() - 30);
  Write("th_cut.png", cut);
  EXPECT_EQ(LoadSharedImageFromArchive(4, "th_none.png", false), nullptr);
  EXPECT_EQ(LoadSharedImageFromArchive(4, "th_cut.png", false), nullptr);
  EXPECT_EQ(LoadSharedImageFromArchive(3, "th_s.png", false), nullptr);
  EXPECT_EQ(LoadSharedImageFromArchive(10, "th_s.png", false), nullptr);
}

}  // namespace
