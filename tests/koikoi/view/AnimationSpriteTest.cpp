// The card game's character sprite: where the anchor puts it, which animation
// file it reads and how a damaged one ends, when the eyes blink, how the
// mouths follow a voice's levels, and what moving or muting does.
#include "koikoi/view/AnimationSprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/base/RandomGenerator.h"
#include "runtime/display/Layer.h"
#include "story/stage/EyeAnimater.h"
#include "story/stage/MouthAnimater.h"
#include "story/stage/PartPicture.h"
#include "tests/koikoi/view/KoikoiSceneWorld.h"
#include "tests/koikoi/view/KoikoiStandIns.h"
#include "tests/story/stage/StageFixtures.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/SoundTestSupport.h"

namespace {

using pixel_checks::Rgb;
// EXPECT_PRED2 takes a function of two arguments and prints both if it fails, which helps with
// colours that are slightly off.
constexpr auto Near = pixel_checks::NearColour;

using koikoi_view_test::KoikoiSceneWorld;
using koikoi_view_test::ZeroRandom;
using stage_test::AniBuilder;

// The colours are far enough apart that a single pixel tells which frame is on the screen.
constexpr COLORREF kFace = RGB(200, 150, 100);
constexpr COLORREF kEyeOpen = RGB(10, 200, 10);
constexpr COLORREF kEyeHalf = RGB(10, 10, 200);
constexpr COLORREF kEyeClosed = RGB(200, 10, 10);
constexpr COLORREF kMouthClosed = RGB(50, 50, 50);
constexpr COLORREF kMouthHalf = RGB(100, 100, 100);
constexpr COLORREF kMouthOpen = RGB(150, 150, 150);
constexpr COLORREF kBrow = RGB(1, 2, 3);

std::unique_ptr<CImage> Flat(int w, int h, COLORREF colour) {
  auto image = std::make_unique<CImage>(w, h, 32);
  const RECT r{0, 0, w, h};
  image->FillRect(&r, colour, 255);
  return image;
}

// Drops the top byte, so that only the three colour channels are compared.
uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }

// A blend of opaque pictures may be a rounding step off in each channel.

// The colour of the frame an animation shows, 0 while it shows none.
uint32_t Shown(const Animater& animation) {
  // An animation may show no frame at all. None of the test colours is 0, so that value cannot be
  // mistaken for a frame.
  const PartPicture* frame = animation.ShownFrame();
  return frame ? Rgb(frame->GetPixel(0, 0)) : 0u;
}


// A face 120 x 90 with eyes (pattern 3) at (40, 20) and a mouth at (50, 60),
// each 20 x 10, and a brow frame that is neither.
std::vector<uint8_t> FaceAni(uint16_t version = 0x0100) {
  // The first number is the count of frames the file announces, so it has to match the layers that
  // follow. In a layer's name the part comes first, then a blank, then the kind of frame and,
  // where given, the blink pattern.
  return AniBuilder(7, version)
      .Layer("face 開き目 3", *Flat(20, 10, kEyeOpen), 40, 20)
      .Layer("face 中目", *Flat(20, 10, kEyeHalf), 40, 20)
      .Layer("face 閉じ目", *Flat(20, 10, kEyeClosed), 40, 20)
      .Layer("face 眉", *Flat(20, 4, kBrow), 40, 10)
      .Layer("face 閉じ口", *Flat(20, 10, kMouthClosed), 50, 60)
      .Layer("face 中口", *Flat(20, 10, kMouthHalf), 50, 60)
      .Layer("face 開き口", *Flat(20, 10, kMouthOpen), 50, 60)
      .bytes;
}

// The world is a member and the sprites are locals of the tests, so a sprite goes before the layer
// list it is registered in.
class SpriteTest : public ::testing::Test {
 protected:
  void WriteFace(const std::string& picture, const std::string& ani, const std::vector<uint8_t>& bytes) {
    world.WriteStanding(picture, *Flat(120, 90, kFace));
    // The animation goes into the archive "st", where the sprite looks for it under the picture's
    // name.
    world.WriteFile("st", ani, bytes);
  }
  KoikoiSceneWorld world;
};

// The high half of the anchor is horizontal (1 left, 2 right, 3 centre), the low half vertical (1
// top, 2 bottom, 3 centre). The picture is 101 x 41, so a right edge at 400 puts the corner at 400
// - 101 = 299, and a bottom edge at 100 puts it at 59.
TEST(AnimationSpriteAnchor, TheAnchorNamesWhichPointOfThePictureLiesAtThePoint) {
  struct Case {
    uint32_t anchor;
    int32_t left, top;
  } const cases[] = {
      {0x30000, 350, 100},  // horizontal centre, 101 / 2 rounds toward zero
      {0x20000, 299, 100},  // right edge
      {0x10000, 400, 100},  // left edge
      {0, 400, 100},        // nothing named: (x, y) is the corner
      {0x20001, 299, 100},  // right edge, top
      {0x20002, 299, 59},   // bottom-right corner
      {0x10003, 400, 80},   // left edge, vertical centre (41 / 2 is 20)
      {0x40004, 400, 100},  // unknown halves count as left and top
  };
  for (const Case& c : cases) {
    // The start values are no valid answer, so an output that was never written fails the check.
    int32_t left = -1, top = -1;
    AnimationSprite::PlaceByAnchor(400, 100, 101, 41, c.anchor, &left, &top);
    EXPECT_EQ(left, c.left) << std::hex << c.anchor;
    EXPECT_EQ(top, c.top) << std::hex << c.anchor;
  }
}

TEST_F(SpriteTest, TheSpriteShowsItsPictureAtTheAnchoredCornerOnItsPriority) {
  world.WriteStanding("F_yu01.png", *Flat(101, 41, kFace));
  AnimationSprite sprite("F_yu01.png", 800, 128, 10101, 0x20001);
  ASSERT_TRUE(sprite.IsLoaded());
  // The anchor names the right edge: 800 - 101 = 699.
  EXPECT_EQ(sprite.GetX(), 699);
  EXPECT_EQ(sprite.GetY(), 128);
  EXPECT_EQ(sprite.GetWidth(), 101);
  EXPECT_EQ(sprite.GetHeight(), 41);
  EXPECT_EQ(sprite.GetLayer()->priority, 10101);
  EXPECT_TRUE(sprite.GetLayer()->shown);
  EXPECT_TRUE(sprite.GetLayer()->blend);
  // Find answers with the count when a layer is not in the list.
  EXPECT_NE(world.Layers().Find(sprite.GetLayer()), world.Layers().Count());
  const auto frame = world.Compose();
  EXPECT_PRED2(Near, Rgb(frame->GetPixel(699, 128)), Rgb(kFace));
  // The last column is 699 + 100 and the last row 128 + 40. The pixel left of the corner must
  // still be background.
  EXPECT_PRED2(Near, Rgb(frame->GetPixel(799, 168)), Rgb(kFace));
  EXPECT_PRED2(Near, Rgb(frame->GetPixel(698, 128)), 0u);
  // A still sprite: no file next to it, so nothing was read and all is well.
  EXPECT_EQ(sprite.AniName(), "F_yu01.ani");
  EXPECT_EQ(sprite.FrameCount(), 0u);
}

// Only the last extension is replaced, so "a.b.png" looks for "a.b.ani", and a name without any
// extension simply gets one added.
TEST_F(SpriteTest, TheAnimationFileIsNamedAfterThePictureAndReadFromTheFaceArchive) {
  struct Case {
    const char* picture;
    const char* ani;
  } const cases[] = {{"a.png", "a.ani"}, {"a.b.png", "a.b.ani"}, {"face", "face.ani"}};
  for (const Case& c : cases) {
    WriteFace(c.picture, c.ani, FaceAni());
    AnimationSprite sprite(c.picture, 0, 0, 100, 0);
    ASSERT_TRUE(sprite.IsLoaded()) << c.picture;
    EXPECT_EQ(sprite.AniName(), c.ani);
    EXPECT_EQ(sprite.FrameCount(), 7u) << c.picture;
    EXPECT_EQ(sprite.Eyes().size(), 1u) << c.picture;
  }
  // A picture of another archive still finds its animation among the faces.
  world.WritePicture("plate.png", *Flat(120, 90, kFace));
  world.WriteFile("st", "plate.ani", FaceAni());
  AnimationSprite plate(AnimationSprite::kSystemArchive, "plate.png", 0, 0, 100, 0);
  EXPECT_EQ(plate.FrameCount(), 7u);
}

// Frames are grouped by the part named before the blank, here "face", which is also the key in
// both maps. The brow belongs to neither group, so it counts among the seven frames but gets no
// animation.
TEST_F(SpriteTest, ThreeEyeFramesOfOnePartMakeOneEyeAnimationAndOtherFramesOnlyStayAsFrames) {
  WriteFace("face.png", "face.ani", FaceAni());
  AnimationSprite sprite("face.png", 10, 20, 500, 0);
  ASSERT_TRUE(sprite.IsLoaded());
  EXPECT_EQ(sprite.FrameCount(), 7u);
  ASSERT_EQ(sprite.Eyes().size(), 1u);
  ASSERT_EQ(sprite.Mouths().size(), 1u);
  const EyeAnimater& eyes = *sprite.Eyes().at("face");
  const MouthAnimater& mouth = *sprite.Mouths().at("face");
  EXPECT_EQ(eyes.PatternNumber(), 3);
  // One above the picture, at rest: eyes open, mouth closed, at corner + offset.
  EXPECT_EQ(eyes.GetLayer()->priority, 501);
  EXPECT_EQ(mouth.GetLayer()->priority, 501);
  EXPECT_EQ(Shown(eyes), Rgb(kEyeOpen));
  EXPECT_EQ(Shown(mouth), Rgb(kMouthClosed));
  // The sprite's corner (10, 20) plus the frame's offset: (40, 20) puts the eyes at (50, 40), and
  // (50, 60) puts the mouth at (60, 80).
  EXPECT_EQ(eyes.GetLayer()->position.x, 50);
  EXPECT_EQ(eyes.GetLayer()->position.y, 40);
  EXPECT_EQ(mouth.GetLayer()->position.x, 60);
  EXPECT_EQ(mouth.GetLayer()->position.y, 80);
  // The brow is kept but no animation shows it: nothing of it reaches the screen.
  const auto frame = world.Compose();
  EXPECT_PRED2(Near, Rgb(frame->GetPixel(50, 40)), Rgb(kEyeOpen));
  EXPECT_PRED2(Near, Rgb(frame->GetPixel(60, 80)), Rgb(kMouthClosed));
  // The brow would lie here, at 10 + 40 and 20 + 10, but the plain face shows.
  EXPECT_PRED2(Near, Rgb(frame->GetPixel(50, 30)), Rgb(kFace));
}

TEST_F(SpriteTest, AWrongVersionGivesALoadedStillSpriteAndLoadReportsIt) {
  WriteFace("v.png", "v.ani", FaceAni(0x0101));
  // A constructor cannot return a result, so the sprite first fails on a missing picture and Load
  // is then called directly. Its false answer concerns the animation; the picture is there and the
  // sprite counts as loaded.
  AnimationSprite sprite("missing.png", 0, 0, 100, 0);
  ASSERT_FALSE(sprite.IsLoaded());
  EXPECT_FALSE(sprite.Load(AnimationSprite::kStandingArchive, "v.png", 0, 0, 100, 0));
  EXPECT_TRUE(sprite.IsLoaded());
  EXPECT_EQ(sprite.PictureName(), "v.png");
  EXPECT_EQ(sprite.FrameCount(), 0u);
  EXPECT_TRUE(sprite.Eyes().empty());
  // Loaded once is loaded for good.
  EXPECT_FALSE(sprite.Load(AnimationSprite::kStandingArchive, "v.png", 0, 0, 100, 0));
}

TEST_F(SpriteTest, NoPatternsIsAStillSpriteThatLoadedWell) {
  WriteFace("p.png", "p.ani", AniBuilder(0).bytes);
  AnimationSprite sprite("missing.png", 0, 0, 100, 0);
  // A file that announces no frames is complete, so Load reports success here, unlike for a wrong
  // version, though both leave a still picture.
  EXPECT_TRUE(sprite.Load(AnimationSprite::kStandingArchive, "p.png", 0, 0, 100, 0));
  EXPECT_EQ(sprite.FrameCount(), 0u);
}

// The frame without pixels stands between two good ones. The third must not be read, so the count
// stays at 1.
TEST_F(SpriteTest, AFrameWithoutPixelsEndsTheReadingAndKeepsTheFramesBefore) {
  // Width 0 first, then height 0, then depth 0: none has pixels to read.
  const int sizes[3][3] = {{0, 10, 32}, {20, 0, 32}, {20, 10, 0}};
  for (const auto& size : sizes) {
    AniBuilder file(3);
    file.Layer("face 開き目", *Flat(20, 10, kEyeOpen), 0, 0);
    // The record is written field by field, because it has to announce a size for which no pixels
    // follow.
    file.Name("face 中目").U16(uint16_t(size[0])).U16(uint16_t(size[1])).U16(uint16_t(size[2])).U16(0).U16(0);
    file.Layer("face 閉じ目", *Flat(20, 10, kEyeClosed), 0, 0);
    WriteFace("z.png", "z.ani", file.bytes);
    AnimationSprite sprite("missing.png", 0, 0, 100, 0);
    EXPECT_FALSE(sprite.Load(AnimationSprite::kStandingArchive, "z.png", 0, 0, 100, 0));
    EXPECT_TRUE(sprite.IsLoaded());
    EXPECT_EQ(sprite.FrameCount(), 1u) << size[0] << "x" << size[1] << "x" << size[2];
    // A single eye frame is enough for an eye animation, which then rests on its open frame.
    ASSERT_EQ(sprite.Eyes().size(), 1u);
    EXPECT_EQ(Shown(*sprite.Eyes().at("face")), Rgb(kEyeOpen));
  }
}

TEST_F(SpriteTest, ARecordNameWithoutABlankOrATruncatedFileEndsTheReading) {
  const std::vector<uint8_t> whole = FaceAni();
  std::vector<uint8_t> cut = whole;
  cut.resize(cut.size() - 5);
  // The three files break at different places. A name without a blank cannot be split and stops
  // after one good frame. Five bytes missing at the end cost only the last of seven frames. A file
  // of five bytes is not even a full header, so it gives none.
  const std::vector<std::pair<std::vector<uint8_t>, size_t>> cases = {
      {AniBuilder(2).Layer("face 開き目", *Flat(2, 2, kEyeOpen), 0, 0).Layer("faceX", *Flat(2, 2, kEyeHalf), 0, 0).bytes,
       1u},
      {cut, 6u},
      {std::vector<uint8_t>(whole.begin(), whole.begin() + 5), 0u},
  };
  for (const auto& [bytes, frames] : cases) {
    WriteFace("t.png", "t.ani", bytes);
    AnimationSprite sprite("missing.png", 0, 0, 100, 0);
    EXPECT_FALSE(sprite.Load(AnimationSprite::kStandingArchive, "t.png", 0, 0, 100, 0));
    EXPECT_TRUE(sprite.IsLoaded());
    EXPECT_EQ(sprite.FrameCount(), frames);
  }
}

// The animation file exists, but without its picture it is not read. Every call after that has to
// be harmless, and no layer may be left in the list.
TEST_F(SpriteTest, AFailedPictureLeavesASpriteThatDoesNothing) {
  world.WriteFile("st", "gone.ani", FaceAni());
  AnimationSprite sprite("gone.png", 400, 300, 100, 0x20002);
  EXPECT_FALSE(sprite.IsLoaded());
  EXPECT_EQ(sprite.GetWidth(), 0);
  EXPECT_EQ(sprite.GetHeight(), 0);
  EXPECT_EQ(sprite.FrameCount(), 0u);
  EXPECT_FALSE(sprite.PlayVoice("v"));
  EXPECT_FALSE(sprite.IsPlaying());
  sprite.Update();
  sprite.SetPosition(1, 1);
  CImage target(10, 10, 32);
  sprite.DrawTo(&target, true);
  EXPECT_EQ(world.Layers().Count(), 0u);
}

TEST_F(SpriteTest, TheEyesBlinkOnTheirPatternsTicks) {
  // Fixes the random part of the pauses at zero, without which the ticks below could not be
  // foretold.
  ZeroRandom zero;
  WriteFace("face.png", "face.ani", FaceAni());
  AnimationSprite sprite("face.png", 0, 0, 100, 0);
  const EyeAnimater& eyes = *sprite.Eyes().at("face");
  // Pattern 3 with no random part: open 5 + a pause of 50, half 5, closed 10,
  // half 5, open 5, half 5, closed 10, half 5, then open for 450.
  struct Span {
    int from, to;  // ticks after the first update, both included
    // The first opening lasts 5 + 50 = 55 ticks, so it covers 0 to 54 and the eyes are half closed
    // from 55. Two blinks end at tick 99, the long pause of 450 covers 100 to 549, and at 550 the
    // cycle begins again.
    COLORREF shown;
  } const spans[] = {{0, 54, kEyeOpen},    {55, 59, kEyeHalf}, {60, 69, kEyeClosed}, {70, 74, kEyeHalf},
                     {75, 79, kEyeOpen},   {80, 84, kEyeHalf}, {85, 94, kEyeClosed}, {95, 99, kEyeHalf},
                     {100, 549, kEyeOpen}, {550, 554, kEyeHalf}};
  for (const Span& span : spans) {
    for (int t = span.from; t <= span.to; ++t) {
      // The first update starts the clock, so time moves on only from tick 1. The sprite is
      // updated on every tick, so a change one tick early or late is caught.
      if (t > 0) world.Advance(1);
      sprite.Update();
      ASSERT_EQ(Shown(eyes), Rgb(span.shown)) << "tick " << t;
    }
  }
}

// A segment's level is judged in two ways: whether it is loud enough for speech, and whether it is
// louder than the segment before. The speaking level lies between 600, which closes the mouth, and
// 900, which opens it. The mouth moves through the half-open frame, so after being wide open it
// takes two quiet segments to close.
TEST_F(SpriteTest, TheMouthsFollowTheLevelsOncePerSegment) {
  WriteFace("face.png", "face.ani", FaceAni());
  AnimationSprite sprite("face.png", 0, 0, 100, 0);
  const MouthAnimater& mouth = *sprite.Mouths().at("face");
  SoundLevelMeter& meter = sprite.VoiceLevel();
  struct Step {
    int32_t level;
    COLORREF shown;
  } const steps[] = {
      {1000, kMouthHalf},    // loud and louder: opens a step
      {2000, kMouthOpen},    // louder still: wide open
      {1500, kMouthHalf},    // loud, not louder, from open: half
      {600, kMouthClosed},   // below the speaking level: closes from half
      {900, kMouthHalf},     // loud again
      {1000, kMouthOpen},    // louder
      {100, kMouthHalf},     // quiet from open: one step down
      {100, kMouthClosed},   // still quiet
  };
  for (const Step& step : steps) {
    // Publishing announces a new segment, which the next update takes up once.
    meter.Publish(step.level, true);
    sprite.Update();
    EXPECT_EQ(Shown(mouth), Rgb(step.shown)) << step.level;
    // Between segments the mouth keeps its frame, whatever the level reads.
    meter.level.store(step.level > 1000 ? 0 : 5000);
    sprite.Update();
    sprite.Update();
    EXPECT_EQ(Shown(mouth), Rgb(step.shown)) << step.level;
  }
}

TEST_F(SpriteTest, AVoicePlaysMovesTheMouthAndAMutedOneStopsItWithTheMouthClosed) {
  // Two seconds of tone outlast the loop below, which renders at most 100 x 441 samples, or one
  // second. The voice is therefore still playing when it is muted.
  const std::vector<float> tone = sound_test::Tone(44100, 1, 440, 0.6, 2.0);
  world.WriteFile("voice", "yu-fd_sys01-0003", sound_test::EncodeOgg(44100, 1, tone));
  WriteFace("face.png", "face.ani", FaceAni());
  AnimationSprite sprite("face.png", 0, 0, 100, 0);
  const MouthAnimater& mouth = *sprite.Mouths().at("face");

  EXPECT_FALSE(sprite.PlayVoice("missing"));
  EXPECT_FALSE(sprite.IsPlaying());
  // The name is kept even if the voice could not be started.
  EXPECT_EQ(sprite.VoiceName(), "missing");
  EXPECT_FALSE(sprite.PlayVoice(""));

  ASSERT_TRUE(sprite.PlayVoice("yu-fd_sys01-0003"));
  EXPECT_TRUE(sprite.IsPlaying());
  EXPECT_EQ(sprite.VoiceName(), "yu-fd_sys01-0003");
  for (int round = 0; round < 100 && mouth.CurrentFrame() == 0; ++round) {
    // 441 samples are 10 ms of sound at 44100 Hz. Sound and sprite advance in turn, because the
    // levels arise while rendering and the mouth follows on the update.
    world.Sound().Render(441);
    sprite.Update();
  }
  ASSERT_NE(mouth.CurrentFrame(), 0) << "the tone never opened the mouth";

  world.Settings().SetMuteVoice(true);
  // With voices muted the call starts nothing, but it still stops the voice in progress, closes
  // the mouth and clears the level. Otherwise the mouth could stay open on a silent face.
  EXPECT_FALSE(sprite.PlayVoice("yu-fd_sys01-0003"));
  EXPECT_FALSE(sprite.IsPlaying());
  EXPECT_EQ(mouth.CurrentFrame(), 0);
  EXPECT_EQ(Shown(mouth), Rgb(kMouthClosed));
  EXPECT_EQ(sprite.VoiceLevel().level.load(), 0);
}

TEST_F(SpriteTest, AVoiceThatEndsPutsTheMouthBackToRest) {
  const std::vector<float> tone = sound_test::Tone(44100, 1, 440, 0.6, 0.3);
  world.WriteFile("voice", "short", sound_test::EncodeOgg(44100, 1, tone));
  WriteFace("face.png", "face.ani", FaceAni());
  AnimationSprite sprite("face.png", 0, 0, 100, 0);
  const MouthAnimater& mouth = *sprite.Mouths().at("face");
  ASSERT_TRUE(sprite.PlayVoice("short"));
  bool opened = false;
  // The tone lasts about 30 rounds. The limit of 400 keeps the test from running on if the voice
  // never ended.
  for (int round = 0; round < 400 && sprite.IsPlaying(); ++round) {
    world.Sound().Render(441);
    sprite.Update();
    opened = opened || mouth.CurrentFrame() != 0;
  }
  EXPECT_TRUE(opened);
  EXPECT_FALSE(sprite.IsPlaying());
  // One more update after the end gives the sprite the chance to put the mouth back to rest.
  sprite.Update();
  EXPECT_EQ(mouth.CurrentFrame(), 0);
}

TEST_F(SpriteTest, MovingToTheSamePointDoesNothingAndAMoveTakesTheFramesAlong) {
  WriteFace("face.png", "face.ani", FaceAni());
  AnimationSprite sprite("face.png", 100, 50, 100, 0);
  // Creating the sprite has marked its area and changed the list. Both marks are cleared, so
  // whatever shows up afterwards comes from the move.
  world.Dirty().Reset();
  world.Layers().SetChanged(false);
  sprite.SetPosition(100, 50);
  EXPECT_EQ(world.Dirty().Count(), 0);
  EXPECT_FALSE(world.Dirty().IsFull());
  EXPECT_FALSE(world.Layers().IsChanged());

  sprite.SetPosition(300, 200);
  EXPECT_EQ(sprite.GetX(), 300);
  EXPECT_EQ(sprite.GetY(), 200);
  EXPECT_GT(world.Dirty().Count(), 0);
  // The frames keep their offsets from the new corner: 300 + 40 for the eyes and 200 + 60 for the
  // mouth.
  EXPECT_EQ(sprite.Eyes().at("face")->GetLayer()->position.x, 340);
  EXPECT_EQ(sprite.Mouths().at("face")->GetLayer()->position.y, 260);
  const auto frame = world.Compose();
  // The old place must be repainted as background, or the picture would appear twice.
  EXPECT_PRED2(Near, Rgb(frame->GetPixel(100, 50)), 0u);
  EXPECT_PRED2(Near, Rgb(frame->GetPixel(300, 200)), Rgb(kFace));
  EXPECT_PRED2(Near, Rgb(frame->GetPixel(340, 220)), Rgb(kEyeOpen));
}

// The flag decides whether the eyes and the mouth are drawn over the picture. The eyes lie at 10 +
// 40 and 10 + 20, where the plain copy shows the face and the animated one the open eye.
TEST_F(SpriteTest, DrawToFreezesThePictureWithOrWithoutItsAnimations) {
  WriteFace("face.png", "face.ani", FaceAni());
  AnimationSprite sprite("face.png", 10, 10, 100, 0);
  CImage plain(200, 200, 32), animated(200, 200, 32);
  // Emptied first, so that a pixel outside the sprite can be checked as untouched.
  plain.Clear();
  animated.Clear();
  sprite.DrawTo(&plain, false);
  sprite.DrawTo(&animated, true);
  EXPECT_PRED2(Near, Rgb(plain.GetPixel(50, 30)), Rgb(kFace));
  EXPECT_PRED2(Near, Rgb(animated.GetPixel(50, 30)), Rgb(kEyeOpen));
  EXPECT_PRED2(Near, Rgb(animated.GetPixel(60, 70)), Rgb(kMouthClosed));
  EXPECT_PRED2(Near, Rgb(plain.GetPixel(5, 5)), 0u);
}

TEST_F(SpriteTest, DeletingTheSpriteTakesEveryLayerOffTheList) {
  WriteFace("face.png", "face.ani", FaceAni());
  {
    AnimationSprite sprite("face.png", 10, 10, 100, 0);
    // The three layers are the picture, the eyes and the mouth; the brow frame adds none. The
    // inner block ends the sprite's life before the second count.
    EXPECT_EQ(world.Layers().Count(), 3u);
  }
  EXPECT_EQ(world.Layers().Count(), 0u);
}

}  // namespace
