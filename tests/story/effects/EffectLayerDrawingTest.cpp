// What the effect layer puts on the screen: the snow's layer draws its flakes
// straight from their pictures, and that must give, pixel for pixel, what
// blending the effect's whole picture over the stage gives, for every effect,
// at every step, through the compose of the dirty rectangles, a full redraw
// (screenshots, thumbnails) and a hidden layer (a transition's incoming
// picture); and the drawer must decline wherever the picture's blend would
// differ from a plain one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "runtime/base/RandomGenerator.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerDrawer.h"
#include "runtime/image/ImageSlotTable.h"
#include "story/effects/FlakeCopy.h"
#include "story/effects/FlakeSprites.h"
#include "story/effects/SECrossing.h"
#include "story/effects/SERain.h"
#include "story/effects/SERainH.h"
#include "story/effects/SESnow.h"
#include "story/effects/SESnowH.h"
#include "story/effects/SEWScroll.h"
#include "tests/story/stage/StageFixtures.h"

namespace {

using namespace stage_test;

// The screen as the picture's blend leaves it: the stage, then the whole
// effect picture blended over it.
void Reference(CImage& want, const CImage& stage, const Layer& layer, const ScreenEffect& effect) {
  want.Copy(&stage);
  if (!layer.IsDrawn()) return;
  const POINT origin{0, 0};
  want.AlphaBlt(effect.ShownPicture(), nullptr, &origin);
}

class EffectLayer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    w = new World;
    // Flakes with clear pixels of any colour, opaque ones and all between.
    Paint(w->flakes[0], 6, 6, 31, -1);
    Paint(w->flakes[1], 10, 10, 32, -1);
    Paint(w->flakes[2], 16, 16, 33, -1);
    Paint(w->wide, 1600, 600, 34, -1);
    Paint(w->lamps[0], 180, 151, 35, -1);
    Paint(w->lamps[1], 164, 140, 36, -1);
    Archives& a = w->archives;
    a.PutPicture("snowS.png", w->flakes[0]);
    a.PutPicture("snowM.png", w->flakes[1]);
    a.PutPicture("snowL.png", w->flakes[2]);
    a.PutPicture("wide.png", w->wide);
    a.PutPicture("crossing1.png", w->lamps[0]);
    a.PutPicture("crossing2.png", w->lamps[1]);
    a.Open();
  }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
  void SetUp() override {
    Paint(stage, 800, 600, 7);
    stageLayer.image = &stage;
    stageLayer.SetSourceRect(nullptr);
    stageLayer.shown = true;
    display.list.Add(&stageLayer);
    layer.priority = kEffectLayerPriority;
    display.list.Add(&layer);
    SeedProgramRand(5);
  }
  void TearDown() override {
    display.list.Remove(&layer);
    display.list.Remove(&stageLayer);
  }

  struct World {
    Archives archives;
    CImage flakes[3], wide, lamps[2];
  };
  static inline World* w = nullptr;
  DisplayList display;
  CImage stage;
  Layer stageLayer;
  Layer layer;
};

TEST_F(EffectLayer, EveryEffectShowsAsItsPictureBlendedOverTheStageAtEveryStep) {
  Settings settings("effectDrawInterval\t1\n");
  ImageSlotTable cache(2);
  cache.source = GetArchive(2);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ScreenEffect>()> make;
  };
  auto attach = [&](std::unique_ptr<ScreenEffect> effect) {
    effect->Attach(&display.list, &layer, nullptr);
    return effect;
  };
  const Case cases[] = {
      {"Snow", [&] { return attach(std::make_unique<SESnow>()); }},
      {"SnowH", [&] { return attach(std::make_unique<SESnowH>()); }},
      {"Rain", [&] { return attach(std::make_unique<SERain>()); }},
      {"RainH", [&] { return attach(std::make_unique<SERainH>()); }},
      {"Crossing", [&] { return attach(std::make_unique<SECrossing>()); }},
      {"WScroll",
       [&] {
         auto scroll = std::make_unique<SEWScroll>();
         scroll->SetPictureCache(&cache);
         EXPECT_TRUE(scroll->SetParameters("wide.png", 100, 20));
         return attach(std::move(scroll));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ScreenEffect> effect = c.make();
    ASSERT_TRUE(effect->IsAttached());
    CImage frame(800, 600, 32), want, shot(800, 600, 32), incoming(800, 600, 32);
    display.dirty.MarkFull();
    display.list.Compose(&frame, true);
    display.dirty.Reset();
    uint32_t tick = 0;
    // Fading in (a new opacity every step), in full, then fading out to the
    // end; steps of one to three ticks.
    for (int step = 0; step < 260 && !effect->IsFinished(); ++step) {
      if (step == 150) effect->FadeOut();
      tick += step % 5 == 0 ? 3 : 1;
      effect->Update(tick);
      display.list.Compose(&frame, true);
      display.dirty.Reset();
      Reference(want, stage, layer, *effect);
      ASSERT_TRUE(SamePixels(frame, want)) << "step " << step;
      if (step % 25 != 0) continue;
      // A full redraw, as a screenshot or a thumbnail takes it.
      display.list.DrawLayers(&shot, true);
      ASSERT_TRUE(SamePixels(shot, want)) << "step " << step;
      // The incoming picture of a transition that ends the effect.
      effect->SetLayerVisible(false);
      display.dirty.MarkFull();
      display.list.Compose(&incoming, true);
      display.dirty.Reset();
      effect->SetLayerVisible(true);
      ASSERT_TRUE(SamePixels(incoming, stage)) << "step " << step;
    }
    // Gone, it leaves nothing behind on the layer or the screen.
    effect.reset();
    EXPECT_EQ(layer.drawer, nullptr);
    display.list.Compose(&frame, true);
    display.dirty.Reset();
    EXPECT_TRUE(SamePixels(frame, stage));
  }
}

// The snow's picture is made from its flakes only when read: after any
// number of steps nobody looked at, the screen (drawn by the flakes, or by
// the picture where the drawer declines) and the picture read then show
// just the live flakes on a clear picture, as if it were kept every step.
TEST_F(EffectLayer, SnowAfterStepsNobodyLookedAtShowsJustItsLiveFlakes) {
  Settings settings("effectDrawInterval\t1\n");
  for (const bool sideways : {false, true})
    for (const int alpha : {256, 255, 128}) {
      SCOPED_TRACE(testing::Message() << (sideways ? "SnowH" : "Snow") << ", alpha " << alpha);
      SeedProgramRand(9);
      std::unique_ptr<SESnow> snow = sideways ? std::make_unique<SESnowH>() : std::make_unique<SESnow>();
      snow->Attach(&display.list, &layer, nullptr);
      ASSERT_TRUE(snow->IsAttached());
      layer.alpha = alpha;
      CImage frame(800, 600, 32), want, flakes(800, 600, 32);
      uint32_t tick = 0;
      int step = 0;
      // Fading in, in full, and fading out; unread runs of one to nine steps.
      for (int round = 0; round < 60 && !snow->IsFinished(); ++round) {
        if (round == 40) snow->FadeOut();
        for (int unread = 1 + round % 9; unread > 0; --unread, ++step) {
          // The whole screen is to be drawn again: no step waits for the list.
          display.dirty.MarkFull();
          tick += step % 4 == 0 ? 2 : 1;
          snow->Update(tick);
        }
        flakes.Clear();
        for (int i = 0; i < SESnow::kFlakes; ++i) {
          const SnowFlake& f = snow->Flake(i);
          // One placed anew in the last step is not shown yet.
          if (!f.alive || (f.x == f.prevX && f.y == f.prevY)) continue;
          flakes.MaxBlt(&w->flakes[f.size], nullptr, f.x, f.y, snow->Intensity());
        }
        display.list.Compose(&frame, true);
        display.dirty.Reset();
        want.Copy(&stage);
        Layer shown(&flakes);
        shown.blend = true;
        shown.alpha = alpha;
        LayerList::DrawLayer(shown, &want, RECT{0, 0, 800, 600}, 0, 0);
        ASSERT_TRUE(SamePixels(frame, want)) << "step " << step;
        ASSERT_TRUE(SamePixels(*snow->ShownPicture(), flakes)) << "step " << step;
      }
      snow.reset();
      layer.alpha = 256;
    }
}

// Flakes laid on a cleared picture as the snow lays them, some meeting, some
// off its edges, and parts of it drawn at places of targets of two sizes,
// through every way a layer can be drawn: with the drawer, each must equal
// the drawing without it.
TEST(FlakeSprites, DrawsWhatTheLayersPictureDrawsOrDeclines) {
  // Widths of whole, whole and part, and part of eight pixels, and a wide one
  // of several whole and a part.
  CImage flakes[4];
  Paint(flakes[0], 16, 16, 41, -1);
  Paint(flakes[1], 10, 7, 42, -1);
  Paint(flakes[2], 5, 3, 45, -1);
  Paint(flakes[3], 27, 9, 47, -1);
  CImage picture(800, 600, 32), other(800, 600, 32);
  picture.Clear();
  Paint(other, 800, 600, 43, -1);
  struct Flake {
    int kind, x, y;
  };
  // (100, 100) and (108, 110) meet; the rest stand alone, four cut by the
  // picture's edges and one wholly off it.
  // (790, 593) ends on the picture's last pixel, (760, 591) on its last row,
  // (773, 570) on its right edge, and (797, 300) passes that edge.
  const Flake laid[] = {{0, 100, 100}, {1, 108, 110}, {0, 300, 50}, {1, 40, 400},  {0, -6, 200},
                        {1, 790, 593}, {2, 797, 300}, {0, 500, -9}, {1, -20, -20}, {0, 620, 300},
                        {2, 200, 500}, {3, 400, 200}, {3, 773, 570}, {3, 760, 591}};
  for (const int opacity : {256, 200, 1}) {
    SCOPED_TRACE(testing::Message() << "opacity " << opacity);
    CImage scaled[4];
    picture.Clear();
    FlakeSprites sprites(&picture);
    for (int kind = 0; kind < 4; ++kind) {
      ASSERT_TRUE(FlakeScale(flakes[kind], opacity, scaled[kind]));
      sprites.SetKind(kind, &scaled[kind]);
    }
    for (const Flake& f : laid) {
      FlakeMax(picture, scaled[f.kind], f.x, f.y);
      sprites.Add(f.kind, f.x, f.y);
    }
    struct Part {
      const char* what;
      RECT source;
      POINT at;
    };
    const Part parts[] = {
        {"whole", {0, 0, 800, 600}, {0, 0}},
        {"the meeting pair", {96, 96, 130, 130}, {96, 96}},
        {"the meeting pair moved, cut by the target", {96, 96, 130, 130}, {280, 210}},
        {"a corner of the meeting pair", {110, 112, 113, 114}, {5, 7}},
        {"a band through a flake", {280, 55, 340, 61}, {280, 55}},
        {"a column through a flake", {305, 40, 309, 80}, {305, 40}},
        {"a flake whole", {300, 50, 316, 66}, {300, 50}},
        {"the smallest flake's rows", {190, 501, 220, 503}, {190, 501}},
        {"the wide flake whole", {398, 198, 430, 212}, {398, 198}},
        {"the flakes at the far corner", {760, 560, 800, 600}, {760, 560}},
        {"a wide flake moved onto the last pixel", {773, 570, 800, 579}, {773, 591}},
        {"a wide flake moved onto the small target's last pixel", {773, 570, 800, 579}, {273, 216}},
        {"moved elsewhere", {290, 40, 330, 80}, {10, 500}},
        {"the picture's corners", {0, 0, 30, 30}, {0, 0}},
        {"the far corner", {780, 580, 800, 600}, {780, 580}},
        {"the last rows", {600, 590, 800, 600}, {600, 590}},
        {"hanging off the target", {610, 290, 650, 330}, {780, -10}},
        {"beyond the picture", {790, 590, 900, 700}, {0, 0}},
        {"wholly off the target", {300, 50, 316, 66}, {900, 0}},
        {"empty", {300, 50, 300, 66}, {300, 50}},
    };
    struct Mode {
      const char* what;
      bool blend, opaqueCopy;
      int alpha;
      bool override;
    };
    const Mode modes[] = {{"blend", true, false, 256, false},   {"blend at 255", true, false, 255, false},
                          {"blend at 128", true, false, 128, false}, {"blend at 0", true, false, 0, false},
                          {"opaque copy", true, true, 256, false},   {"plain copy", false, false, 256, false},
                          {"another picture", true, false, 256, true}};
    for (const Mode& m : modes)
      for (const Part& p : parts)
        for (const int side : {800, 300}) {
          SCOPED_TRACE(testing::Message() << m.what << ", " << p.what << ", target " << side);
          Layer layer(&picture);
          layer.blend = m.blend;
          layer.opaqueCopy = m.opaqueCopy;
          layer.alpha = m.alpha;
          if (m.override) layer.overrideImage = &other;
          CImage mine, want;
          Paint(mine, side, side * 3 / 4, 44);
          want.Copy(&mine);
          layer.drawer = &sprites;
          LayerList::DrawLayer(layer, &mine, p.source, p.at.x, p.at.y);
          layer.drawer = nullptr;
          LayerList::DrawLayer(layer, &want, p.source, p.at.x, p.at.y);
          ASSERT_TRUE(SamePixels(mine, want));
        }
  }
}

// More flakes than it keeps: the drawer declines and the picture shows them
// all, whichever part is asked for.
TEST(FlakeSprites, MoreFlakesThanItKeepsShowAsThePictureShowsThem) {
  CImage flake, scaled;
  Paint(flake, 10, 10, 46, -1);
  ASSERT_TRUE(FlakeScale(flake, 256, scaled));
  for (const int n : {FlakeSprites::kMostSprites - 1, FlakeSprites::kMostSprites, FlakeSprites::kMostSprites + 1,
                      FlakeSprites::kMostSprites + 9}) {
    SCOPED_TRACE(n);
    CImage picture(800, 600, 32);
    picture.Clear();
    FlakeSprites sprites(&picture);
    sprites.SetKind(0, &scaled);
    // Apart, in rows of twenty, the last ones lowest.
    for (int i = 0; i < n; ++i) {
      FlakeMax(picture, scaled, 20 + (i % 20) * 30, 20 + (i / 20) * 30);
      sprites.Add(0, 20 + (i % 20) * 30, 20 + (i / 20) * 30);
    }
    EXPECT_EQ(sprites.Count(), std::min(n, FlakeSprites::kMostSprites));
    Layer layer(&picture);
    layer.blend = true;
    for (const RECT part : {RECT{0, 0, 800, 600}, RECT{0, 100, 800, 150}}) {
      CImage mine, want;
      Paint(mine, 800, 600, 47);
      want.Copy(&mine);
      layer.drawer = &sprites;
      LayerList::DrawLayer(layer, &mine, part, part.left, part.top);
      layer.drawer = nullptr;
      LayerList::DrawLayer(layer, &want, part, part.left, part.top);
      ASSERT_TRUE(SamePixels(mine, want));
    }
  }
}

// The copy from a scaled picture at full opacity is the copy of the original
// at the opacity; a scaled picture's clear pixels are 0.
TEST(FlakeScale, CopiedAtFullOpacityEqualsTheCopyAtTheOpacity) {
  CImage flake;
  Paint(flake, 13, 9, 51, -1);
  for (const int opacity : {-3, 0, 1, 100, 254, 255, 256, 1000}) {
    SCOPED_TRACE(opacity);
    CImage scaled;
    ASSERT_TRUE(FlakeScale(flake, opacity, scaled));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 13; ++x) {
        const uint32_t v = scaled.GetPixelRaw(x, y);
        if ((v >> 24) == 0) {
          ASSERT_EQ(v, 0u);
        }
      }
    for (const POINT at : {POINT{5, 5}, POINT{-4, 3}, POINT{795, 595}, POINT{900, 0}}) {
      CImage mine, reference;
      Paint(mine, 800, 600, 52, -1);
      reference.Copy(&mine);
      EXPECT_EQ(FlakeMax(mine, scaled, at.x, at.y), reference.MaxBlt(&flake, nullptr, at.x, at.y, opacity));
      EXPECT_TRUE(SamePixels(mine, reference));
    }
  }
  CImage narrow(4, 4, 8), out;
  EXPECT_FALSE(FlakeScale(narrow, 256, out));
  EXPECT_FALSE(out.IsValid());
}

}  // namespace
