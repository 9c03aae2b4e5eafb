// Passes of blinking and talking faces over overlapping stands, composed from
// the dirty rectangles the animations leave: after every pass the frame must
// be what drawing every layer whole, by the plain per-pixel rules, gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Layer.h"
#include "story/stage/EyeAnimater.h"
#include "story/stage/MouthAnimater.h"
#include "story/stage/PartPicture.h"
#include "tests/story/stage/StageFixtures.h"

namespace {

using stage_test::DisplayList;
using stage_test::Paint;

constexpr int kW = 800, kH = 600;

// One byte of s over d with weight a out of 256, rounded down.
uint32_t BlendByte(uint32_t s, uint32_t d, int shift, int a) {
  const int sv = int(s >> shift & 0xFF), dv = int(d >> shift & 0xFF);
  return uint32_t(dv + int(std::floor((sv - dv) * a / 256.0))) << shift;
}

// Every drawn layer of the list from the lowest up, each over its whole area:
// a copy, a copy of the pixels that are not clear, or a blend by each pixel's
// own alpha (a clear pixel leaves what lies beneath).
void DrawReference(const LayerList& list, CImage& out) {
  out.Create(kW, kH, 32);
  auto* o = reinterpret_cast<uint32_t*>(out.Bits());
  for (size_t i = 0; i < list.Count(); ++i) {
    const Layer& layer = *list.At(i);
    if (!layer.IsDrawn()) continue;
    const CImage& picture = *layer.Picture();
    const auto* p = reinterpret_cast<const uint32_t*>(picture.Bits());
    for (int y = layer.sourceRect.top; y < layer.sourceRect.bottom; ++y)
      for (int x = layer.sourceRect.left; x < layer.sourceRect.right; ++x) {
        const int sx = layer.position.x + x - layer.sourceRect.left, sy = layer.position.y + y - layer.sourceRect.top;
        if (sx < 0 || sy < 0 || sx >= kW || sy >= kH) continue;
        const uint32_t s = p[y * picture.Width() + x];
        uint32_t& d = o[sy * kW + sx];
        const int a = int(s >> 24);
        if (!layer.blend || (layer.opaqueCopy && a != 0))
          d = s;
        else if (!layer.opaqueCopy && a != 0)
          d = BlendByte(s, d, 0, a) | BlendByte(s, d, 8, a) | BlendByte(s, d, 16, a) | BlendByte(s, d, 24, a);
      }
  }
}

// The first pixel where two frames differ, for the failure message.
std::string FirstDifference(const CImage& a, const CImage& b) {
  const auto* pa = reinterpret_cast<const uint32_t*>(a.Bits());
  const auto* pb = reinterpret_cast<const uint32_t*>(b.Bits());
  for (int i = 0; i < kW * kH; ++i)
    if (pa[i] != pb[i]) return "at " + std::to_string(i % kW) + "," + std::to_string(i / kW);
  return "none";
}

class FacePass : public ::testing::Test {
 protected:
  void SetUp() override {
    Paint(page, kW, kH, 1);
    pageLayer = std::make_unique<Layer>(&page);
    pageLayer->shown = true;
    display.list.Add(pageLayer.get());
    // Two stands that overlap each other, with clear, solid and part-clear pixels.
    for (int i = 0; i < 2; ++i) {
      Paint(stands[i], 60, 80, 10 + i, -1);
      standLayers[i] = std::make_unique<Layer>(&stands[i]);
      standLayers[i]->shown = standLayers[i]->blend = true;
      standLayers[i]->position = POINT{100 + 40 * i, 200 + 10 * i};
      display.list.Add(standLayers[i].get());
    }
    // Eyes of one place and size; mouths whose open frame is larger and sits
    // elsewhere, overlapping the eyes above it.
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < 3; ++k) {
        PartPicture& eye = eyes[c][k];
        Paint(eye, 10, 4, 100 + c * 10 + k, -1);
        eye.offsetX = 30;
        eye.offsetY = 40;
        PartPicture& mouth = mouths[c][k];
        Paint(mouth, k == 2 ? 8 : 6, k == 2 ? 5 : 3, 200 + c * 10 + k, -1);
        mouth.offsetX = k == 2 ? 31 : 32;
        mouth.offsetY = k == 2 ? 41 : 43;
      }
  }

  DisplayList display;
  CImage page, stands[2], frame, reference;
  std::unique_ptr<Layer> pageLayer, standLayers[2];
  PartPicture eyes[2][3], mouths[2][3];
};

TEST_F(FacePass, EveryPassMatchesTheWholeFrameDrawnByTheRules) {
  // The first character has every frame; the second has no half-closed eyes
  // (its layer hides for those steps) and a mouth above the foreground, which
  // does not follow the background window.
  EyeAnimater eyeA("a", &display.list, false), eyeB("b", &display.list, false);
  MouthAnimater mouthA("a", &display.list, false), mouthB("b", &display.list, true);
  eyeA.AddFrame("開き目 5", &eyes[0][0]);
  eyeA.AddFrame("中目", &eyes[0][1]);
  eyeA.AddFrame("閉じ目", &eyes[0][2]);
  eyeB.AddFrame("開き目 5", &eyes[1][0]);
  eyeB.AddFrame("閉じ目", &eyes[1][2]);
  const char* const mouthNames[3] = {"閉じ口", "中口", "開き口"};
  for (int k = 0; k < 3; ++k) {
    mouthA.AddFrame(mouthNames[k], &mouths[0][k]);
    mouthB.AddFrame(mouthNames[k], &mouths[1][k]);
  }
  Animater* all[] = {&eyeA, &eyeB, &mouthA, &mouthB};
  for (int c = 0; c < 4; ++c) {
    all[c]->SetPosition(100 + 40 * (c % 2), 200 + 10 * (c % 2));
    all[c]->Reset();
  }
  frame.Create(kW, kH, 32);
  display.dirty.MarkFull();
  display.list.Compose(&frame, true);
  display.dirty.Reset();

  const int mouthFramesA[] = {1, 2, 1, 0, 2, 2, 0, 1};
  const int mouthFramesB[] = {2, 0, 1, 1, 2, 0};
  for (uint32_t pass = 0; pass < 48; ++pass) {
    eyeA.Update(1000 + pass);
    eyeB.Update(1000 + pass);
    mouthA.SetFrame(mouthFramesA[pass % 8]);
    mouthB.SetFrame(mouthFramesB[pass % 6]);
    // The background window moves, and the second eyes go off and come back.
    if (pass == 17)
      for (Animater* a : all) a->SetOrigin(6, -4);
    if (pass == 25) eyeB.SetSuppressed(true);
    if (pass == 31) eyeB.SetSuppressed(false);
    display.list.Compose(&frame, true);
    display.dirty.Reset();
    DrawReference(display.list, reference);
    ASSERT_TRUE(stage_test::SamePixels(frame, reference))
        << "pass " << pass << ", first difference " << FirstDifference(frame, reference);
  }
}

// A frame change that keeps the place and size marks that one rectangle
// dirty; a frame of another place marks the old and the new place.
TEST_F(FacePass, AFrameChangeMarksOnlyThePlacesItTouches) {
  MouthAnimater mouth("a", &display.list, false);
  const char* const mouthNames[3] = {"閉じ口", "中口", "開き口"};
  for (int k = 0; k < 3; ++k) mouth.AddFrame(mouthNames[k], &mouths[0][k]);
  mouth.SetPosition(100, 200);
  mouth.Reset();
  display.dirty.Reset();
  mouth.SetFrame(1);
  ASSERT_EQ(display.dirty.Count(), 1);
  const RECT same = display.dirty.Rect(0);
  EXPECT_EQ(same.left, 132);
  EXPECT_EQ(same.top, 243);
  EXPECT_EQ(same.right, 138);
  EXPECT_EQ(same.bottom, 246);
  EXPECT_TRUE(display.list.IsChanged());
  display.dirty.Reset();
  mouth.SetFrame(2);
  // The open frame (131,241)-(139,246) covers the half one's place.
  int valid = 0;
  RECT bounds{kW, kH, 0, 0};
  for (int i = 0; i < display.dirty.Count(); ++i) {
    if (!display.dirty.IsValid(i)) continue;
    ++valid;
    const RECT& r = display.dirty.Rect(i);
    bounds = RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                  std::max(bounds.bottom, r.bottom)};
  }
  EXPECT_GE(valid, 1);
  EXPECT_EQ(bounds.left, 131);
  EXPECT_EQ(bounds.top, 241);
  EXPECT_EQ(bounds.right, 139);
  EXPECT_EQ(bounds.bottom, 246);
}

}  // namespace
