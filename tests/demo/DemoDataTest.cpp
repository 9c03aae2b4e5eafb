// The demo game's generated data as the player reads it: the title screen's
// pictures fit its layout, and its music loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/image/CImage.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/sound/VorbisDecoder.h"

namespace {

const std::string kStage = std::string(QUILLMO_BINARY_DIR) + "/demo/stage/";

bool Staged(const std::string& file) { return FileExists((kStage + file).c_str()); }

struct Corner {
  const char* picture;
  int left, top;
};
const Corner kTitleButtons[8] = {{"mainmenuHanafudaFree.png", 128, 88}, {"mainmenuHanafudaStory.png", 256, 96},
                                 {"mainmenuSystem.png", 480, 48},        {"mainmenuTG.png", 56, 200},
                                 {"mainmenuWallpaper.png", 200, 360},    {"mainmenuStory.png", 360, 320},
                                 {"mainmenuAlbum.png", 544, 200},        {"mainmenuExit.png", 584, 360}};

TEST(DemoTitleScreen, ButtonsMaskAndBackgroundFitTheLayout) {
  if (!Staged("sys/mainmenuMask.png")) GTEST_SKIP() << "built without the demo";
  CImage background, mask;
  ASSERT_TRUE(background.LoadFile(kStage + "sys/mainmenu.png", false));
  ASSERT_TRUE(mask.LoadFile(kStage + "sys/mainmenuMask.png", true));
  EXPECT_EQ(background.Width(), 800);
  EXPECT_EQ(background.Height(), 600);
  ASSERT_EQ(mask.Width(), 800);
  ASSERT_EQ(mask.Height(), 600);
  ASSERT_EQ(mask.BitsPerPixel(), 32);  // a grey mask would lose its alpha

  std::vector<RECT> rects;
  for (const Corner& c : kTitleButtons) {
    SCOPED_TRACE(c.picture);
    CImage button;
    ASSERT_TRUE(button.LoadFile(kStage + "sys/" + c.picture, false));
    const RECT r{c.left, c.top, c.left + button.Width(), c.top + button.Height()};
    EXPECT_LE(r.right, 800);
    EXPECT_LE(r.bottom, 600);
    for (const RECT& other : rects)  // no point is shared, so each press names one button
      EXPECT_TRUE(r.right <= other.left || other.right <= r.left || r.bottom <= other.top || other.bottom <= r.top);
    rects.push_back(r);
    // Hittable in the middle, not at the rounded corners.
    EXPECT_GE(mask.GetPixelRaw((r.left + r.right) / 2, (r.top + r.bottom) / 2) >> 24, 0x80u);
    EXPECT_LT(mask.GetPixelRaw(r.left, r.top) >> 24, 0x80u);
    EXPECT_LT(mask.GetPixelRaw(r.right - 1, r.bottom - 1) >> 24, 0x80u);
    // The lit look differs from the plain one painted into the background.
    const uint32_t lit = button.GetPixelRaw(button.Width() / 2, button.Height() / 4);
    const uint32_t plain = background.GetPixelRaw((r.left + r.right) / 2, r.top + button.Height() / 4);
    EXPECT_NE(lit, plain);
  }
  // Nowhere outside the buttons can be hit.
  for (int y = 0; y < 600; y += 3)
    for (int x = 0; x < 800; x += 3) {
      const bool inside = std::any_of(rects.begin(), rects.end(), [&](const RECT& r) {
        return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
      });
      if (!inside) {
        ASSERT_LT(mask.GetPixelRaw(x, y) >> 24, 0x80u) << x << "," << y;
      }
    }
}

class Collect : public PcmSink {
 public:
  bool Continue() override { return true; }
  bool Consume(const int16_t* s, uint32_t bytes) override {
    samples.insert(samples.end(), s, s + bytes / 2);
    return true;
  }
  std::vector<int16_t> samples;
};

TEST(DemoTitleMusic, LoopsSampleExactlyWithoutASeam) {
  if (!Staged("bgm/BGM_23.ogg")) GTEST_SKIP() << "built without the demo";
  FileStream folder((kStage + "bgm").c_str());
  ASSERT_TRUE(folder.OpenEntry("BGM_23.ogg"));
  VorbisDecoder decoder;
  ASSERT_EQ(decoder.Open(&folder), VorbisDecoder::OpenResult::Ready);
  Collect sink;
  EXPECT_EQ(decoder.Decode(sink), VorbisDecoder::DecodeResult::Exhausted);
  // 32 beats at 84 per minute, 44100 frames a second, two channels.
  ASSERT_EQ(sink.samples.size(), 1008000u * 2);
  const auto& s = sink.samples;
  const size_t n = s.size() / 2;
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
  EXPECT_GT(peak, 8000);  // clearly audible
  for (int c = 0; c < 2; ++c) {
    // The step from the last sample to the first is no larger than the music's own steps around it.
    int largest = 0;
    for (size_t i = n - 4410; i + 1 < n; ++i) largest = std::max(largest, std::abs(s[2 * (i + 1) + c] - s[2 * i + c]));
    for (size_t i = 0; i + 1 < 4410; ++i) largest = std::max(largest, std::abs(s[2 * (i + 1) + c] - s[2 * i + c]));
    EXPECT_LE(std::abs(s[c] - s[2 * (n - 1) + c]), largest + 64) << "channel " << c;
  }
}

}  // namespace
