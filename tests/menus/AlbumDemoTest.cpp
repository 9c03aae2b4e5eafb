// The album and the wallpaper gallery on the demo game's own archives: every
// picture they load is there, at the size its place wants, and the disc
// folder the build makes holds every wallpaper in each size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menus/AlbumTable.h"
#include "menus/CGThumbnail.h"
#include "menus/SceneWallpaperMenu.h"
#include "menus/SceneWallpaperSelect.h"
#include "menus/fwmThumb.h"
#include "runtime/archive/Archives.h"
#include "runtime/image/CImage.h"
#include "tests/menus/TitleMenuWorld.h"

using namespace menus_test;

namespace {

// Ends in a slash because the tests append folder names to it directly.
const std::string kDirectory = std::string(QUILLMO_BINARY_DIR) + "/";

// Opens the entry only to learn that it exists and closes it again, so no entry stays open between
// checks. An archive that isn't there counts as a missing picture.
bool Has(int archive, const std::string& name) {
  PazArchive* a = GetArchive(archive);
  if (!a || !a->OpenEntry(name.c_str())) return false;
  a->CloseEntry();
  return true;
}

// The ASSERT returns from this helper alone, so a caller's loop still goes on to the pictures
// after a missing one.
void ExpectPicture(int archive, const std::string& name, int w, int h) {
  CImage picture;
  ASSERT_TRUE(picture.Load(archive, name, false)) << name;
  EXPECT_EQ(picture.Width(), w) << name;
  EXPECT_EQ(picture.Height(), h) << name;
}

TEST(AlbumDemo, EveryPictureTheAlbumAndTheGalleryLoadIsThere) {
  TitleMenuWorld world(TitleMenuWorld::FromArchives{kDirectory});
  ASSERT_TRUE(world.Opened());
  // A leading '*' belongs to the table, not to the file: "*ev01_001a01.png" is looked up as
  // "ev01_001a01.png".
  for (const std::string& name : album::Names()) EXPECT_TRUE(Has(2, name[0] == '*' ? name.substr(1) : name)) << name;
  for (const char* name : {"BLACK.png", "ev03_018_mugai_a.png"}) EXPECT_TRUE(Has(2, name)) << name;
  // An entry is shown by its first picture, so there is one thumbnail per entry and not one per
  // name.
  for (size_t e = 0; e < album::EntryStarts().size(); ++e)
    ExpectPicture(4, "th_" + album::EntryNames(e)[0], CGThumbnail::kWidth, CGThumbnail::kHeight);
  for (const char* name : {"album.png", "Wallpaper.png", "WallpaperOver.png", "WallpaperSelect.png",
                           "WallpaperSelectOver.png"})
    ExpectPicture(4, name, 800, 600);
  CImage looks;
  ASSERT_TRUE(looks.Load(4, "cgvButtons.png", true));
  // The top byte of a raw pixel is its alpha: the sheet must be opaque where the two looks lie and
  // clear at a point away from them.
  EXPECT_EQ(looks.GetPixelRaw(500, 570) >> 24, 255u);  // Back's look
  EXPECT_EQ(looks.GetPixelRaw(650, 570) >> 24, 255u);  // Next's look
  EXPECT_EQ(looks.GetPixelRaw(200, 200) >> 24, 0u);
  for (const char* name : SceneWallpaperMenu::kNames) {
    ExpectPicture(4, name, fwmThumb::kWidth, fwmThumb::kHeight);
    ExpectPicture(4, std::string("_") + name, 476, 357);
  }
  // Some pictures are larger than the screen, to be scrolled.
  ExpectPicture(2, "ev01_002.png", 1600, 600);
  ExpectPicture(2, "ev02_004.png", 800, 1200);
}

TEST(AlbumDemo, TheDiscFolderHoldsEveryWallpaperInEachSize) {
  const std::string root = kDirectory + "disc/EMBERWIC";
  // Stops here when the folder is missing, as each path below is built on it.
  ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
  const int widths[3] = {1024, 1280, 1600};
  for (int size = 0; size < 3; ++size)
    for (int i = 0; i < SceneWallpaperMenu::kCount; ++i) {
      CImage picture;
      const std::string path = SceneWallpaperSelect::DiscPath(root, size, i);
      // Here the ASSERT ends the whole test at the first picture that doesn't load. The width
      // alone tells the sizes apart: size 1 must be 1280 wide.
      ASSERT_TRUE(picture.LoadFile(path, false)) << path;
      EXPECT_EQ(picture.Width(), widths[size]) << path;
    }
}

}  // namespace
