// The save thumbnail: each channel averaged over its own 8×8 block of the
// frame, the frame's top-left 800×600 only, nothing from a smaller picture;
// the save through the current scene; the slot names.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/SaveThumbnail.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"

namespace {

// Alpha is written for 32-bit images only; at 24 bits the fourth byte belongs to the next pixel.
void Put(CImage& image, int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a = 0) {
  uint8_t* p = image.GetPixelAddress(x, y);
  p[0] = b;
  p[1] = g;
  p[2] = r;
  if (image.BytesPerPixel() == 4) p[3] = a;
}

struct Bgra {
  uint8_t b, g, r, a;
};
// Reads four bytes, so it is for 32-bit images such as the thumbnail.
Bgra At(const CImage& image, int x, int y) {
  const uint8_t* p = image.GetPixelAddress(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// An 800×600 frame in blocks of 8 gives 100×75 pixels. The first and last blocks are filled with
// known values, so a wrong block origin or a short loop shows at either end.
TEST(Thumbnail, EachChannelIsTheMeanOfItsOwnBlock) {
  CImage frame(800, 600, 32);
  // Block (0,0): blue rises along the row, green along the column, red is
  // 255 in one pixel only; alpha is left at 0 and must not show.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) Put(frame, x, y, static_cast<uint8_t>(x * 32), static_cast<uint8_t>(y * 8), 0);
  // Blue and green repeat what the loop wrote at (3,3), 96 and 24, so only the red mean changes.
  Put(frame, 3, 3, 3 * 32, 3 * 8, 255);
  // Block (99,74), the last one: a flat colour.
  for (int y = 592; y < 600; ++y)
    for (int x = 792; x < 800; ++x) Put(frame, x, y, 10, 20, 30);

  std::unique_ptr<CImage> t = GetThumbnail(&frame);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Width(), 100);
  EXPECT_EQ(t->Height(), 75);
  EXPECT_EQ(t->BitsPerPixel(), 32);
  const Bgra first = At(*t, 0, 0);
  EXPECT_EQ(first.b, (0 + 32 + 64 + 96 + 128 + 160 + 192 + 224) / 8);  // 112
  EXPECT_EQ(first.g, (0 + 8 + 16 + 24 + 32 + 40 + 48 + 56) / 8);        // 28, not a shared sum
  EXPECT_EQ(first.r, 255 / 64);                                          // truncated: 3
  EXPECT_EQ(first.a, 255);
  const Bgra last = At(*t, 99, 74);
  EXPECT_EQ(last.b, 10);
  EXPECT_EQ(last.g, 20);
  EXPECT_EQ(last.r, 30);
  // An untouched block stays black, yet its alpha is 255 although the source alpha is 0.
  const Bgra middle = At(*t, 50, 40);
  EXPECT_EQ(middle.b + middle.g + middle.r, 0);
  EXPECT_EQ(middle.a, 255);
}

// Only the area outside 800×600 is white. Scaling the whole frame down, or reading past column 799
// or row 599, would bring white into some pixel.
TEST(Thumbnail, ALargerFrameGivesItsTopLeftOnly) {
  CImage frame(1024, 768, 32);
  frame.ClearToColor(0xFFFFFF);
  RECT inside{0, 0, 800, 600};
  frame.FillRect(&inside, 0x000000, 255);
  std::unique_ptr<CImage> t = GetThumbnail(&frame);
  ASSERT_TRUE(t);
  for (int y = 0; y < 75; ++y)
    for (int x = 0; x < 100; ++x) {
      const Bgra p = At(*t, x, y);
      ASSERT_EQ(p.b + p.g + p.r, 0) << x << "," << y;
    }
}

// The coloured block covers x 8 to 15, so it must land in thumbnail pixel 1 and leave pixel 0
// black. Stepping four bytes a pixel would read other columns.
TEST(Thumbnail, A24BitFrameReadsThreeBytesAPixel) {
  CImage frame(800, 600, 24);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) Put(frame, 8 + x, y, 1, 2, 3);
  std::unique_ptr<CImage> t = GetThumbnail(&frame);
  ASSERT_TRUE(t);
  const Bgra p = At(*t, 1, 0);
  EXPECT_EQ(p.b, 1);
  EXPECT_EQ(p.g, 2);
  EXPECT_EQ(p.r, 3);
  EXPECT_EQ(At(*t, 0, 0).b, 0);
}

// Five calls give four lines, because a null image is refused without a message, while an invalid
// one is reported as size (0,0). The 799 and 599 cases are one pixel short in a single dimension.
TEST(Thumbnail, NoneFromAMissingInvalidOrSmallerPicture) {
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& l) { lines.push_back(l); });
  CImage invalid;
  CImage small(640, 480, 32);
  CImage narrow(799, 600, 32);
  CImage low(800, 599, 32);
  EXPECT_FALSE(GetThumbnail(nullptr));
  EXPECT_FALSE(GetThumbnail(&invalid));
  EXPECT_FALSE(GetThumbnail(&small));
  EXPECT_FALSE(GetThumbnail(&narrow));
  EXPECT_FALSE(GetThumbnail(&low));
  // The sink refers to the local vector, so it is removed before the assertions, which may leave
  // the test early.
  debug_output::SetSink(nullptr);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "SaveLoadMenu::GetThumbnail() : illegal source image size(0,0)\n");
  EXPECT_EQ(lines[1], "SaveLoadMenu::GetThumbnail() : illegal source image size(640,480)\n");
}

// Keeps what the save was handed.
class SavingScene : public Scene {
 public:
  // The centre pixel is copied during the call, since the thumbnail need not outlive it;
  // afterwards the kept pointer is only compared with null. Thumbnail pixel (50,37) covers frame
  // pixels 400 to 407 by 296 to 303.
  bool SaveGame(const std::string& file, const std::string& thumbnailFile, const std::string& comment, CImage* t,
                int limit) override {
    calls.push_back(file + "|" + thumbnailFile + "|" + comment + "|" + std::to_string(limit));
    thumbnail = t;
    if (t) centre = At(*t, 50, 37);
    return result;
  }
  std::vector<std::string> calls;
  CImage* thumbnail = nullptr;
  Bgra centre{};
  bool result = true;
};

// The globals point at the fixture's own members, so TearDown clears them before those members are
// destroyed.
class SaveThroughScene : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.Create(800, 600, 32);
    frame.ClearToColor(0x102030);
    frameImage = &frame;
    currentScene = &scene;
  }
  void TearDown() override {
    currentScene = nullptr;
    frameImage = nullptr;
  }
  CImage frame;
  SavingScene scene;
};

// The frame is one flat colour, so the mean of a block equals any of its pixels. Red and blue
// differ, so swapped channels would be noticed. The scene's own result comes back to the caller,
// true and false alike.
TEST_F(SaveThroughScene, TheCurrentSceneSavesWithAThumbnailOfTheFrame) {
  EXPECT_TRUE(SaveWithThumbnail("a.sav", "a.png", "c", 7));
  ASSERT_EQ(scene.calls.size(), 1u);
  EXPECT_EQ(scene.calls[0], "a.sav|a.png|c|7");
  ASSERT_NE(scene.thumbnail, nullptr);
  const Bgra shown = At(frame, 400, 300);
  EXPECT_EQ(scene.centre.r, shown.r);
  EXPECT_EQ(scene.centre.g, shown.g);
  EXPECT_EQ(scene.centre.b, shown.b);
  EXPECT_NE(shown.r, shown.b);
  scene.result = false;
  EXPECT_FALSE(SaveWithThumbnail("a.sav", "a.png", "c", -1));
}

// A missing frame does not stop the save; the scene is called with a null thumbnail.
TEST_F(SaveThroughScene, WithoutAFrameTheSceneSavesWithoutAThumbnail) {
  frameImage = nullptr;
  EXPECT_TRUE(SaveWithThumbnail("a.sav", "a.png", "", -1));
  ASSERT_EQ(scene.calls.size(), 1u);
  EXPECT_EQ(scene.thumbnail, nullptr);
}

TEST_F(SaveThroughScene, WithoutACurrentSceneNothingIsSaved) {
  currentScene = nullptr;
  EXPECT_FALSE(SaveWithThumbnail("a.sav", "a.png", "", -1));
  EXPECT_TRUE(scene.calls.empty());
}

// Numbers 0 to 9999 are padded to four digits, so 12 becomes 0012. The directory is a shared
// static and is put back at the end; the EXPECT checks never leave early, so that line is reached.
TEST(SaveFileNames, NumbersBecomeSlotFilesInTheSaveDirectory) {
  const std::string saved = quillmoFDConstants::SaveDirectory;
  quillmoFDConstants::SaveDirectory = "/s/";
  struct Case {
    int number;
    bool ok;
    const char* save;
    const char* thumbnail;
  };
  const Case cases[] = {{0, true, "/s/embr0000.sav", "/s/embr0000.png"},
                        {12, true, "/s/embr0012.sav", "/s/embr0012.png"},
                        {9999, true, "/s/embr9999.sav", "/s/embr9999.png"},
                        {-1, false, "", ""},
                        {10000, false, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // The old text shows that a refused number empties the string and does not leave it as it was.
    std::string save = "old", thumbnail = "old";
    EXPECT_EQ(MakeSaveFilePath(c.number, save), c.ok);
    EXPECT_EQ(MakeThumbnailFilePath(c.number, thumbnail), c.ok);
    EXPECT_EQ(save, c.save);
    EXPECT_EQ(thumbnail, c.thumbnail);
  }
  quillmoFDConstants::SaveDirectory = saved;
}

}  // namespace
