// The stage: the page it composes, where stands go, the background window,
// colour values, animation files of its pictures and lip sync.
#include "story/stage/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DebugLines.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/Layer.h"
#include "runtime/image/ImageFilter.h"
#include "runtime/image/ImageSlotTable.h"
#include "story/stage/EyeAnimater.h"
#include "story/stage/MouthAnimater.h"
#include "story/stage/PartPicture.h"
#include "story/stage/PictureCaches.h"
#include "tests/story/stage/StageFixtures.h"

namespace {

using namespace stage_test;

// One layer of a test animation file. x and y are the offset from the top-left corner of the
// picture the layer belongs to, and the seed decides its pixels.
struct Part {
  std::string name;
  int x, y;
  uint32_t seed;
};

// Each test builds a fresh page, display list, log and engine, while the painted pictures and
// packed archives are shared through the static World. Tests act through Stage and compare the
// page or a composed frame with the same picture put together by direct CImage calls.
class StageWorld : public ::testing::Test {
 protected:
  // The pictures and archives are made once: packing them is the slow part.
  static void SetUpTestSuite() {
    // Must come before the Ani calls below, which store their part pictures in w->parts.
    w = new World;
    // 100 pixels larger than the page both ways, so the 800x600 window has room to move from 0 to
    // 100 on each axis.
    Paint(w->background, 900, 700, 11);
    // Alpha -1 makes Paint cycle through transparent, opaque and seed-dependent pixels, so a
    // comparison fails if blending mishandles one of these kinds.
    Paint(w->yu, 300, 420, 12, -1);
    // The odd width is deliberate input for the placement rules: half of 201 is 100 in integer
    // division, and the left edge must still land on an even column.
    Paint(w->ayu, 201, 300, 13, -1);
    Paint(w->narrow, 800, 600, 14);
    w->archives.PutPicture("bg01.png", w->background);
    w->archives.PutPicture("bg800.png", w->narrow);
    Paint(w->small, 300, 200, 16);
    w->archives.PutPicture("bg_small.png", w->small);
    w->archives.PutPicture("st_yu.png", w->yu);
    w->archives.PutPicture("st_ayu.png", w->ayu);
    CImage gradient;
    Paint(gradient, 4, 600, 15, 200);
    w->archives.PutPicture("grad.png", gradient);
    // A layer name is the character, a space and the pattern name; the 5 after the open eye is the
    // number PatternNumber() reports. The last layer has a pattern the stage does not show, so yu
    // yields one eye part and one mouth part.
    w->archives.Put("st_yu.ani", Ani({{"yu 開き目 5", 100, 60, 21}, {"yu 中目", 100, 60, 22}, {"yu 閉じ目", 100, 60, 23},
                                      {"yu 閉じ口", 120, 120, 24}, {"yu 中口", 120, 120, 25}, {"yu 開き口", 120, 120, 26},
                                      {"yu 眉", 0, 0, 27}}));
    // This character has mouth patterns only, so it adds a single layer to the display list.
    w->archives.Put("st_ayu.ani", Ani({{"ayu 閉じ口", 40, 90, 31}, {"ayu 中口", 40, 90, 32}, {"ayu 開き口", 40, 90, 33}}));
    // Packs the entries gathered so far, so each Put and PutPicture has to come before it.
    w->archives.Open();
  }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
  void SetUp() override {
    log.Start();
    page.Create(800, 600, 32);
    pageLayer = std::make_unique<Layer>(&page);
    display.list.Add(pageLayer.get());
  }
  void TearDown() override { log.Stop(); }

  // Builds an animation file of 12x6 layers and keeps a copy of each picture under its full layer
  // name, so that tests can later compare what the stage shows with what went into the file.
  static std::vector<uint8_t> Ani(const std::vector<Part>& parts) {
    // The layer count is part of the header, which the builder writes before the layers.
    AniBuilder b(uint16_t(parts.size()));
    for (const Part& p : parts) {
      CImage picture;
      Paint(picture, 12, 6, p.seed, -1);
      w->parts[p.name] = std::make_unique<CImage>();
      w->parts[p.name]->Copy(&picture);
      b.Layer(p.name, picture, p.x, p.y);
    }
    return b.bytes;
  }
  // The name must be one given to Ani, including a trailing number such as the 5 of the open eye;
  // the map has no picture for other names.
  const CImage& PartOf(const std::string& layerName) { return *w->parts[layerName]; }
  bool Logged(const std::string& line) const { return log.Has(line, true); }
  // Draws the whole display list into a new frame. The full screen is marked dirty first, so the
  // result does not depend on which areas earlier calls marked.
  void Compose(CImage& frame) {
    frame.Create(800, 600, 32);
    display.dirty.MarkFull();
    display.list.Compose(&frame, true);
  }

  struct World {
    Archives archives;
    CImage background, yu, ayu, narrow, small;
    std::map<std::string, std::unique_ptr<CImage>> parts;
  };
  // Static because the test framework makes a new fixture object for each test, while the pictures
  // must outlast them all.
  static inline World* w = nullptr;
  DisplayList display;
  // These references dereference w while the fixture is constructed. That works because
  // SetUpTestSuite runs before the first fixture object is made.
  CImage& background = w->background;
  CImage& yu = w->yu;
  CImage& ayu = w->ayu;
  CImage& narrow = w->narrow;
  CImage page;
  std::unique_ptr<Layer> pageLayer;
  DebugLines log;
  FakeEngine engine;
};

TEST_F(StageWorld, BackgroundAndTwoStandsGiveTheDirectComposition) {
  Stage stage(&page, &display.list, &engine);
  ASSERT_TRUE(stage.SetBackground("bg01.png", 40, 30));
  ASSERT_TRUE(stage.SetStand("st_yu.png", 250, false));
  ASSERT_TRUE(stage.SetStand("st_ayu.png", 560, false));
  stage.ResetAnimations();
  CImage frame;
  Compose(frame);

  CImage expected(800, 600, 32);
  // An 800x600 window at 40,30 lies inside the 900x700 picture, so no clamping takes part here.
  const RECT window{40, 30, 840, 630};
  expected.Blt(&background, &window, 0, 0);
  // yu is 300x420, so its corner is 100,180. ayu is 201x300: 560 - 100 = 460 is already even, so
  // the mask changes nothing and the corner is 460,300.
  const POINT yuAt{250 - 150, 600 - 420}, ayuAt{(560 - 100) & ~1, 300};
  expected.AlphaBltAt(&yu, &yuAt);
  expected.AlphaBltAt(&ayu, &ayuAt);
  // Open eyes and closed mouths over the stands, at the parts' offsets.
  const POINT eyeAt{yuAt.x + 100, yuAt.y + 60}, mouthAt{yuAt.x + 120, yuAt.y + 120}, ayuMouth{ayuAt.x + 40, ayuAt.y + 90};
  expected.AlphaBltAt(&PartOf("yu 開き目 5"), &eyeAt);
  // Mouths are copied with BltNonTransparent while eyes are blended by alpha. The parts have
  // varied alpha, so using the wrong call would change the pixels.
  expected.BltNonTransparent(&PartOf("yu 閉じ口"), nullptr, &mouthAt);
  expected.BltNonTransparent(&PartOf("ayu 閉じ口"), nullptr, &ayuMouth);
  EXPECT_TRUE(SamePixels(frame, expected));
  // Unknown pattern names are read but never shown.
  EXPECT_EQ(display.list.Count(), 1u + 3u);
}

TEST_F(StageWorld, EyesOfAStandCloseAtThePatternsTicks) {
  Stage stage(&page, &display.list, &engine);
  stage.SetBackground("bg01.png", 0, 0);
  stage.SetStand("st_yu.png", 250, false);
  EyeAnimater* eyes = stage.Eyes("yu");
  ASSERT_NE(eyes, nullptr);
  EXPECT_EQ(eyes->PatternNumber(), 5);
  // Two rounds of 12 ticks. The eye is closed at steps 6, 7 and 8 of a round, that is at ticks 306
  // to 308 and 318 to 320.
  for (uint32_t t = 300; t < 324; ++t) {
    SetClock(frameTick, t);
    stage.UpdateAnimation();
    // The null check comes first, so a tick without a shown frame counts as not closed.
    const bool closed = eyes->ShownFrame() && eyes->ShownFrame()->offsetX == 100 &&
                        SamePixels(*eyes->ShownFrame(), PartOf("yu 閉じ目"));
    EXPECT_EQ(closed, (t - 300) % 12 >= 6 && (t - 300) % 12 < 9) << t;
  }
}

TEST_F(StageWorld, BackgroundWindowIsClampedAndWraps) {
  Stage stage(&page, &display.list, &engine);
  ASSERT_TRUE(stage.SetBackground("bg01.png", -10, 5000));
  // The bottom-left window: x 0, y = height - 600.
  EXPECT_EQ(page.GetPixelRaw(0, 0), background.GetPixelRaw(0, 100));
  // Page row 599 plus the clamped offset of 100 is row 699, the last of the picture.
  EXPECT_EQ(page.GetPixelRaw(799, 599), background.GetPixelRaw(799, 699));
  ASSERT_TRUE(stage.SetBackground("bg800.png", 0, 0));
  // 900 wraps to 100 on the 800-wide picture: page columns 0 to 699 show picture columns 100 to
  // 799, and columns 700 to 799 start again at 0.
  ASSERT_TRUE(stage.SetBackgroundOffsetWrap(900, 0));
  EXPECT_EQ(page.GetPixelRaw(0, 10), narrow.GetPixelRaw(100, 10));
  EXPECT_EQ(page.GetPixelRaw(699, 10), narrow.GetPixelRaw(799, 10));
  EXPECT_EQ(page.GetPixelRaw(700, 10), narrow.GetPixelRaw(0, 10));
  EXPECT_EQ(page.GetPixelRaw(799, 10), narrow.GetPixelRaw(99, 10));
  // A negative offset wraps from the other end: -100 becomes 700.
  ASSERT_TRUE(stage.SetBackgroundOffsetWrap(-100, 0));
  EXPECT_EQ(page.GetPixelRaw(0, 10), narrow.GetPixelRaw(700, 10));

  // A background smaller than the screen covers its top-left corner; the
  // rest is black, not what the page held before. Wrapping such a picture
  // places it once from its offset and once after it.
  const CImage& small = w->small;
  const uint32_t kBlack = 0;
  // A colour that is not black, so pixels left over from before the call would be noticed below.
  page.ClearToColor(0x123456);
  ASSERT_TRUE(stage.SetBackground("bg_small.png", 0, 0));
  EXPECT_EQ(page.GetPixelRaw(0, 0), small.GetPixelRaw(0, 0));
  EXPECT_EQ(page.GetPixelRaw(299, 199), small.GetPixelRaw(299, 199));
  // Just right of the picture, just below it, the far page corner, and one column past the end of
  // its last row.
  for (const POINT p : {POINT{300, 0}, POINT{0, 200}, POINT{799, 599}, POINT{300, 199}})
    EXPECT_EQ(page.GetPixelRaw(p.x, p.y) & 0xFFFFFF, kBlack) << p.x << "," << p.y;
  page.ClearToColor(0x123456);
  // The first copy puts picture columns 100 to 299 at page columns 0 to 199. The second is the
  // whole picture at 200 to 499, and black starts at 500.
  ASSERT_TRUE(stage.SetBackgroundOffsetWrap(100, 0));
  EXPECT_EQ(page.GetPixelRaw(0, 10), small.GetPixelRaw(100, 10));
  EXPECT_EQ(page.GetPixelRaw(199, 10), small.GetPixelRaw(299, 10));
  EXPECT_EQ(page.GetPixelRaw(200, 10), small.GetPixelRaw(0, 10));
  EXPECT_EQ(page.GetPixelRaw(499, 10), small.GetPixelRaw(299, 10));
  for (const POINT p : {POINT{500, 10}, POINT{799, 10}, POINT{0, 200}, POINT{799, 599}})
    EXPECT_EQ(page.GetPixelRaw(p.x, p.y) & 0xFFFFFF, kBlack) << p.x << "," << p.y;
}

TEST_F(StageWorld, WrappingWithoutABackgroundDoesNotMove) {
  Stage stage(&page, &display.list, &engine);
  page.ClearToColor(0x123456);
  // The hash covers the whole page, so a change to one pixel anywhere is caught.
  const uint64_t before = Hash(page);
  EXPECT_FALSE(stage.SetBackgroundOffsetWrap(900, 0));
  EXPECT_EQ(Hash(page), before);
}

TEST_F(StageWorld, StandsArePlacedOnEvenColumnsAtTheBottom) {
  struct Case {
    bool leftEdgeMode;
    const char* name;
    int32_t position, left;
  };
  // Centre mode with the 201-wide stand: 400 - 100 = 300; 401 - 100 = 301, rounded down to 300.
  const Case cases[] = {{false, "st_ayu.png", 400, 300}, {false, "st_ayu.png", 401, 300},
                        {true, "st_ayu.png", 401, 400},  {false, "st_yu.png", 250, 100},
                        {false, "st_ayu.png", 0, -100},  {true, "st_ayu.png", -3, -4}};
  // Rounding goes down, not towards zero: in left edge mode -3 becomes -4, just as 401 becomes
  // 400. Negative left edges are legal, and the part outside the page is cut off.
  for (const Case& c : cases) {
    // Set before the stage is built, so the new stage works in this case's mode from the start.
    engine.flag = c.leftEdgeMode;
    Stage stage(&page, &display.list, &engine);
    EXPECT_EQ(stage.PositionMode(), c.leftEdgeMode);
    page.Clear();
    ASSERT_TRUE(stage.SetStand(c.name, c.position, false));
    const CImage& picture = std::string(c.name) == "st_yu.png" ? yu : ayu;
    CImage expected(800, 600, 32);
    const POINT at{c.left, 600 - picture.Height()};
    expected.AlphaBltAt(&picture, &at);
    // The page can be compared without composing a frame, because the stand is drawn into it while
    // eyes and mouths have layers of their own.
    EXPECT_TRUE(SamePixels(page, expected)) << c.position << " " << c.leftEdgeMode;
  }
}

TEST_F(StageWorld, ColourSuffixOfAStandName) {
  Stage stage(&page, &display.list, &engine);
  // The last three values are the colours for stands, used when a suffix gives no numbers. All
  // three differ, so a mix-up would show.
  stage.SetHSV(0, 0, 0, 5, -20, 10);
  struct Case {
    std::string suffix;
    int32_t h, s, v;
  };
  // The filter clamps saturation to -100; the hue has no visible effect.
  const Case cases[] = {{":[10,-150,50]", 10, -150, 50}, {":", 5, -20, 10}, {":[5]", 5, 5, 5},
                        {":[0,30]", 0, 30, 30}, {":junk", 5, -20, 10}};
  // When the bracket holds fewer than three numbers, the last one given fills the rest: [5]
  // becomes 5,5,5 and [0,30] becomes 0,30,30. An empty or unreadable suffix falls back to the
  // values set above, and the stand still loads.
  for (const Case& c : cases) {
    page.Clear();
    ASSERT_TRUE(stage.SetStand("st_ayu.png" + c.suffix, 400, false)) << c.suffix;
    CImage treated, expected(800, 600, 32);
    treated.Copy(&ayu);
    ImageFilter::SaturationBrightness(&treated, c.h, c.s, c.v);
    const POINT at{300, 300};
    expected.AlphaBltAt(&treated, &at);
    EXPECT_TRUE(SamePixels(page, expected)) << c.suffix;
  }
  // A gradient after the bracket overlays this stand only.
  page.Clear();
  // The zeros override the stand colours set at the top of the test, so the expected picture needs
  // the gradient alone.
  ASSERT_TRUE(stage.SetStand("st_ayu.png:[0,0,0]grad.png", 400, false));
  CImage gradient, treated, expected(800, 600, 32);
  ASSERT_TRUE(gradient.Load(4, "grad.png", true));
  treated.Copy(&ayu);
  ImageFilter::OverlayGradient(&treated, &gradient, -1);
  const POINT at{300, 300};
  expected.AlphaBltAt(&treated, &at);
  EXPECT_TRUE(SamePixels(page, expected));
}

TEST_F(StageWorld, ColourValuesAreClamped) {
  Stage stage(&page, &display.list, &engine);
  // The first three values apply to backgrounds. Only a background is drawn here, so the check
  // sees -500 become -180, 300 become 100 and -101 become -100.
  stage.SetHSV(-500, 300, -101, 181, -100, 100);
  page.Clear();
  stage.SetBackground("bg800.png", 0, 0);
  CImage expected;
  expected.Copy(&narrow);
  ImageFilter::SaturationBrightness(&expected, -180, 100, -100);
  EXPECT_TRUE(SamePixels(page, expected));
}

TEST_F(StageWorld, QuickStandsFollowTheSkipShowingSetting) {
  {
    // The inner block matters: each Settings object points the global parameters at itself and
    // clears the pointer when destroyed, so the first must be gone before the second is made.
    Settings off("skipShowing\t0\n");
    Stage stage(&page, &display.list, &engine);
    page.Clear();
    // A stand left out because of the setting still counts as success; only the page shows that
    // nothing was drawn.
    EXPECT_TRUE(stage.SetStand("st_yu.png", 400, true));
    EXPECT_EQ(Hash(page), Hash(CImage(800, 600, 32)));
  }
  Settings on("skipShowing\t1\n");
  Stage stage(&page, &display.list, &engine);
  page.Clear();
  EXPECT_TRUE(stage.SetStand("st_yu.png", 400, true));
  EXPECT_NE(Hash(page), Hash(CImage(800, 600, 32)));
  EXPECT_EQ(stage.Eyes("yu"), nullptr);  // drawn, but no animation
}

TEST_F(StageWorld, MissingPicturesLogAndLeaveNothingInTheirPlace) {
  Stage stage(&page, &display.list, &engine);
  // White, so that the zero pixel checked below proves the missing background was replaced by
  // black.
  page.ClearToColor(0xFFFFFF);
  // A missing background still returns true, unlike a missing stand further down, which returns
  // false.
  EXPECT_TRUE(stage.SetBackground("nothere.png", 0, 0));
  EXPECT_TRUE(Logged("Stage::SetBackground() : LoadPNG(nothere.png) failed.\n"));
  EXPECT_EQ(page.GetPixelRaw(400, 300), 0u);
  EXPECT_FALSE(stage.SetStand("nobody.png", 400, false));
  EXPECT_TRUE(Logged("Stage::SetStand() : LoadPNG(nobody.png) failed.\n"));
  EXPECT_EQ(Hash(page), Hash(CImage(800, 600, 32)));
  // A picture without an animation file is not an error.
  EXPECT_TRUE(stage.loadAnimation("bg800.png", ArchiveId::kBackground, 0, 0, nullptr, nullptr, 0, 0, 0, false));
  EXPECT_TRUE(Logged("Stage::loadAnimation() : bg800.ani not found\n"));
  // Without a dot in the name there is no extension to swap for .ani, and this is a failure,
  // unlike an animation file that is simply absent.
  EXPECT_FALSE(stage.loadAnimation("nodot", ArchiveId::kBackground, 0, 0, nullptr, nullptr, 0, 0, 0, false));
  // An empty background is black and has no animation.
  EXPECT_TRUE(stage.SetBackground("", 0, 0));
  EXPECT_EQ(page.GetPixelRaw(10, 10), 0u);
}

TEST_F(StageWorld, ForegroundGoesOnItsLayerAndHidesWhenMissing) {
  Stage stage(&page, &display.list, &engine);
  CImage small;
  Layer fg(&small);
  // Parts of the foreground are placed one above this value, hence the 40001 expected below.
  fg.priority = 40000;
  display.list.Add(&fg);
  EXPECT_FALSE(stage.SetForeground("bg800.png"));
  EXPECT_TRUE(Logged("Stage::SetForeground() : layFG is not set.\n"));
  stage.SetForegroundLayer(&fg);
  ASSERT_TRUE(stage.SetForeground("st_yu.png"));
  EXPECT_TRUE(fg.shown);
  EXPECT_EQ(small.Width(), 300);
  // Its parts sit above the foreground, and do not follow the background window.
  ASSERT_NE(stage.Eyes("yu"), nullptr);
  EXPECT_EQ(stage.Eyes("yu")->GetLayer()->priority, 40001);
  EXPECT_FALSE(stage.SetForeground("nothere.png"));
  EXPECT_FALSE(fg.shown);
  // After a failed load the layer's picture no longer holds the 300-wide stand but is cut down to
  // one column.
  EXPECT_EQ(small.Width(), 1);
  // An empty name is a request for no foreground and therefore succeeds, where a missing file
  // fails.
  EXPECT_TRUE(stage.SetForeground(""));
  // The layer is local to this test but the display list belongs to the fixture and lives longer,
  // so the layer has to leave the list first.
  display.list.Remove(&fg);
}

TEST_F(StageWorld, LipSyncMatchesTheSpeakerKey) {
  Stage stage(&page, &display.list, &engine);
  stage.SetStand("st_yu.png", 250, false);
  stage.SetStand("st_ayu.png", 560, false);
  MouthAnimater* yuMouth = stage.Mouth("yu");
  MouthAnimater* ayuMouth = stage.Mouth("ayu");
  ASSERT_TRUE(yuMouth && ayuMouth);
  struct Case {
    std::string key;
    bool yuMoves, ayuMoves;
  };
  // "ayu" speaks as "yu"; "yu" itself becomes "u"; the key is matched exactly.
  const Case cases[] = {{"yu", false, true}, {"u", true, false}, {"Yu", false, false}, {"*", true, true}};
  for (const Case& c : cases) {
    // Both mouths go back to frame 0 in each case, so finding frame 1 after the update means that
    // this case's key moved the mouth.
    stage.ResetMouths();
    yuMouth->SetFrame(0);
    ayuMouth->SetFrame(0);
    engine.speaker = c.key;
    engine.Publish(1000);
    stage.UpdateAnimation();
    EXPECT_EQ(yuMouth->CurrentFrame() == 1, c.yuMoves) << c.key;
    EXPECT_EQ(ayuMouth->CurrentFrame() == 1, c.ayuMoves) << c.key;
    // The same published level is handed over once.
    stage.UpdateAnimation();
    EXPECT_EQ(ayuMouth->CurrentFrame() == 1, c.ayuMoves) << c.key;
  }
}

TEST_F(StageWorld, AnimationLayersHideWithThePagesAndComeBack) {
  Stage stage(&page, &display.list, &engine);
  stage.SetStand("st_yu.png", 250, false);
  stage.ResetAnimations();
  // The stage remembers this state and applies it to layers created later, which the stand loaded
  // below relies on.
  stage.SetAnimationLayersShown(false);
  EXPECT_FALSE(stage.Eyes("yu")->GetLayer()->IsDrawn());
  EXPECT_FALSE(stage.Mouth("yu")->GetLayer()->IsDrawn());
  // A picture loaded meanwhile stays hidden too.
  stage.SetStand("st_ayu.png", 560, false);
  EXPECT_FALSE(stage.Mouth("ayu")->GetLayer()->IsDrawn());
  stage.SetAnimationLayersShown(true);
  EXPECT_TRUE(stage.Eyes("yu")->GetLayer()->IsDrawn());
  EXPECT_TRUE(stage.Mouth("ayu")->GetLayer()->IsDrawn());
}

TEST_F(StageWorld, ClearRemovesThePartsButKeepsTheCharacterNames) {
  Stage stage(&page, &display.list, &engine);
  stage.SetStand("st_yu.png", 250, false);
  // The page layer plus one eye layer and one mouth layer of yu.
  EXPECT_EQ(display.list.Count(), 3u);
  stage.Clear();
  EXPECT_EQ(display.list.Count(), 1u);
  EXPECT_EQ(stage.Eyes("yu"), nullptr);
  EXPECT_EQ(stage.CharacterNames().count("yu"), 1u);
}

TEST_F(StageWorld, CacheCountsBelowOneKeepOneSlot) {
  EXPECT_EQ(PictureCacheCapacity(0), 1);
  EXPECT_EQ(PictureCacheCapacity(-7), 1);
  EXPECT_EQ(PictureCacheCapacity(3), 3);
  ImageSlotTable backgrounds(10), stands(10);
  // Both tables were made with 10 slots. The counts 0 and -1 are each raised to one, so caching is
  // cut down but not switched off.
  SizePictureCaches(backgrounds, 0, stands, -1);
  EXPECT_EQ(backgrounds.Capacity(), 1);
  Stage stage(&page, &display.list, &engine);
  // The tables are declared before the stage and so are destroyed after it, which keeps the
  // pointers handed over here valid for the stage's whole life.
  stage.SetImageCaches(&backgrounds, &stands);
  ASSERT_TRUE(stage.SetBackground("bg800.png", 0, 0));
  EXPECT_TRUE(SamePixels(page, narrow));
  // A cached stand without colour treatment is drawn straight from the cache.
  ASSERT_TRUE(stage.SetStand("st_ayu.png", 400, false));
  // No colours were set in this test, so the slot must hold the picture exactly as it was painted.
  EXPECT_TRUE(SamePixels(*stands.Slot(0), ayu));
}

}  // namespace
