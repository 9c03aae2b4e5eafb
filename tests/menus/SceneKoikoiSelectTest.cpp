// The opponent selection headless: which faces the win flags open, single
// and double clicks, the slides of the standing pictures and name plates,
// the greeting and the match that follows, the buttons, the right click and
// the music; and the two faults mended: "Start" is no face, and a second
// pose that cannot be loaded does not hold the selection.
#include "menus/SceneKoikoiSelect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "koikoi/rules/KoikoiOpponents.h"
#include "koikoi/view/AnimationSprite.h"
#include "koikoi/view/SceneKoikoi.h"
#include "menus/SceneKoikoiConfig.h"
#include "menus/SceneMainMenu.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/sound/VorbisStream.h"
#include "tests/menus/OpponentFolders.h"
#include "tests/menus/TitleMenuWorld.h"
#include "tests/support/PixelChecks.h"

namespace {

using pixel_checks::Rgb;
constexpr auto Near = pixel_checks::NearColour;

using menus_test::OpponentFolders;
using menus_test::TitleMenuWorld;
using Slot = SceneKoikoiSelect::Slot;

constexpr COLORREF kBase = RGB(30, 30, 60);
constexpr COLORREF kLit = RGB(200, 180, 40);
constexpr COLORREF kLocked = RGB(60, 60, 60);
constexpr COLORREF kGuides[2] = {RGB(10, 200, 10), RGB(10, 10, 200)};
// The two first poses differ in size, so their resting places differ too: the left edge ends at
// 800 - 300 = 500 for opponent 1 and at 800 - 280 = 520 for opponent 2.
constexpr int kYuWidth = 300, kYuHeight = 500;
constexpr int kNgWidth = 280, kNgHeight = 480;
constexpr int kPlateHeight = 40;


void Save(const std::string& path, int w, int h, COLORREF colour, int alpha = 255) {
  CImage image(w, h, 32);
  image.Clear();
  const RECT all{0, 0, w, h};
  image.FillRect(&all, colour, alpha);
  image.SavePNG(path);
}

// Each test runs one selection scene by hand: Make sets the win flags and builds it, the click
// helpers feed the mouse, and Slide moves the clock and calls Exec. Pictures and voices that a
// test changes are written before Make, so that the scene finds them whenever it loads them.
class KoikoiSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string sys = world.SystemFolder() + "/";
    Save(sys + "kksBase.png", 800, 600, kBase);
    Save(sys + "kksSelectFace.png", 800, 600, kLit);
    Save(sys + "kksSelectFace-.png", 800, 600, kLocked);
    // The frame over every face: a white border, clear inside.
    CImage mask(123, 123, 32);
    mask.Clear();
    // RECT leaves out its right and bottom edge, so each strip is two pixels thick: the lower one
    // covers rows 121 and 122 of the 123.
    for (const RECT& edge : {RECT{0, 0, 123, 2}, RECT{0, 121, 123, 123}, RECT{0, 0, 2, 123}, RECT{121, 0, 123, 123}})
      mask.FillRect(&edge, RGB(255, 255, 255), 255);
    mask.SavePNG(sys + "kksCharMask.png");
    Save(sys + "kksConfigOver.png", 158, 46, RGB(90, 0, 0));
    Save(sys + "kksReturnOver.png", 158, 46, RGB(0, 90, 0));
    Save(sys + "kksStart.png", 53, 53, RGB(0, 0, 90));
    Save(sys + "kksGuide1.png", 100, 30, kGuides[0]);
    Save(sys + "kksGuide2.png", 100, 30, kGuides[1]);
    Save(sys + koikoi_opponents::NamePlate(1), 180, kPlateHeight, RGB(1, 2, 3));
    Save(sys + koikoi_opponents::NamePlate(2), 160, kPlateHeight, RGB(3, 2, 1));
    // The selection plays BGM_01, so the fixture's music is copied under that name. copy_file
    // throws when the source is missing, which fails the test here rather than later in the sound
    // checks.
    std::filesystem::copy_file(std::string(QUILLMO_SOURCE_DIR) + "/tests/menus/fixtures/BGM_23.ogg",
                               world.Directory() + "bgm/BGM_01.ogg");
    folders.WriteStanding(SceneKoikoiSelect::GetStandingPicture(1, 0), kYuWidth, kYuHeight, RGB(200, 0, 0));
    // Opponent 1 alone gets a second pose, and opponents from 3 on get no pictures at all. The
    // tests of missing pictures rely on these gaps, so adding files here would change what they
    // check.
    folders.WriteStanding(SceneKoikoiSelect::GetStandingPicture(1, 1), 320, 520, RGB(0, 200, 0));
    folders.WriteStanding(SceneKoikoiSelect::GetStandingPicture(2, 0), kNgWidth, kNgHeight, RGB(0, 0, 200));
    SetClock(scrollClock, 0);
    SetClock(koikoiIdleClock, 0);
  }
  // Runs before the fixture's members are destroyed, so the driver is reset and the scene deleted
  // while the world they use still exists.
  void TearDown() override {
    ResetSceneDriver();
    scene.reset();
  }

  // Faces count from 0 and win flags from 1, so face 4 sets the flag of opponent 5. Flags set by
  // an earlier Make in the same test stay set. The new scene is built before the old one is
  // deleted, which is why the loops below call scene.reset() themselves first.
  SceneKoikoiSelect& Make(std::initializer_list<int> wonFaces) {
    for (int face : wonFaces) world.Globals().Set(koikoi_opponents::WinFlag(face + 1), "1");
    scene = std::make_unique<SceneKoikoiSelect>();
    return *scene;
  }
  // A move to the point, a press (button 1) and a release (button 0). The move comes first so that
  // the pointer is already over the button when the press arrives.
  void Click(int x, int y) {
    scene->OnMouseAction(x, y, 0, true);
    scene->OnMouseAction(x, y, 1, false);
    scene->OnMouseAction(x, y, 0, false);
  }
  // A face is 123 pixels square, so 60 pixels in from its corner is about its middle, well clear
  // of the border.
  void ClickFace(int face) {
    const Point at = SceneKoikoiSelect::kFacePoints[face];
    Click(at.x + 60, at.y + 60);
  }
  static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  void ClickButton(const RECT& r) { Click(Centre(r).x, Centre(r).y); }
  // Exec after the scene clock moved on by ticks.
  void Slide(uint32_t ticks) {
    SetClock(scrollClock, scrollClock.load() + ticks);
    scene->Exec();
  }
  // Frames until every slide has ended.
  void SlideToEnd() {
    // A fixed 200 passes, far more than needed: the 300 pixel picture is in after 11, since ten
    // passes make 223 pixels and the eleventh adds 115. A slide that never ended would fail the
    // checks that follow instead of hanging the test.
    for (int i = 0; i < 200; ++i) Slide(3);
  }
  const CImage& Background() const { return scene->Fade().background; }

  // The order of these members matters. folders is built from world.Directory(), and destruction
  // runs backwards, so the scene goes before the folders and the world.
  TitleMenuWorld world;
  OpponentFolders folders{world.Directory() + "bgm"};
  std::unique_ptr<SceneKoikoiSelect> scene;
};

TEST_F(KoikoiSelect, TheWinFlagsOpenTheirFacesAndOnlyThose) {
  SceneKoikoiSelect& s = Make({0, 4});
  for (int face = 0; face < SceneKoikoiSelect::kFaceCount; ++face) {
    SCOPED_TRACE(face);
    char id[4];
    // "S04" and its closing zero fill the four bytes exactly; a face number of three digits would
    // be cut short.
    std::snprintf(id, sizeof id, "S%02d", face);
    ASSERT_NE(s.FindButton(id), nullptr);
    const bool won = face == 0 || face == 4;
    EXPECT_EQ(s.FindButton(id)->IsEnabled(), won);
    EXPECT_EQ(SceneKoikoiSelect::IsWon(face), won);
    const Point at = SceneKoikoiSelect::kFacePoints[face];
    // The middle of the face shows the picture below the frame, because the mask is clear there.
    // The next probe, at the face's left edge, falls on the two pixel border and is white whether
    // the face is won or not.
    EXPECT_PRED2(Near, Rgb(Background(), at.x + 60, at.y + 60), won ? kLit : kLocked);
    EXPECT_PRED2(Near, Rgb(Background(), at.x, at.y + 60), RGB(255, 255, 255)) << "the frame over every face";
  }
  EXPECT_FALSE(s.FindButton("Start")->IsEnabled()) << "nothing chosen yet";
  // The guide's corner is at 290,320, and the probe sits five pixels inside it. The first guide
  // shows until a face is chosen, then the second takes the same place.
  EXPECT_EQ(Rgb(Background(), 290 + 5, 320 + 5), kGuides[0]);
  ClickFace(4);
  EXPECT_EQ(s.ChosenFace(), 4);
  EXPECT_TRUE(s.FindButton("Start")->IsEnabled());
  EXPECT_EQ(Rgb(Background(), 290 + 5, 320 + 5), kGuides[1]);
}

TEST_F(KoikoiSelect, WithNoWinFlagOnlyConfigReturnAndTheRightClickAct) {
  struct Case {
    const char* what;
    RECT button;
    bool rightClick;
    bool config;
  };
  const Case cases[] = {
      {.what = "Config", .button = SceneKoikoiSelect::kConfigRect, .rightClick = false, .config = true},
      {.what = "Return", .button = SceneKoikoiSelect::kReturnRect, .rightClick = false, .config = false},
      {.what = "right click", .button = {}, .rightClick = true, .config = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneKoikoiSelect& s = Make({});
    for (int face = 0; face < SceneKoikoiSelect::kFaceCount; ++face) ClickFace(face);
    EXPECT_EQ(s.ChosenFace(), -1) << "no face can be chosen";
    // True from Exec means the selection goes on. Together with the empty nextScene it shows that
    // the clicks on the locked faces led nowhere.
    EXPECT_TRUE(s.Exec());
    EXPECT_EQ(nextScene, nullptr);
    ClickButton(SceneKoikoiSelect::kStartRect);
    EXPECT_FALSE(s.StartPressed());
    if (c.rightClick) {
      EXPECT_TRUE(s.OnRButtonClicked()) << "taken: no popup menu";
      s.Exec();  // the next scene is chosen here
    } else {
      ClickButton(c.button);
      EXPECT_FALSE(s.Exec());
    }
    if (c.config) {
      EXPECT_NE(dynamic_cast<SceneKoikoiConfig*>(nextScene), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<SceneMainMenu*>(nextScene), nullptr);
    }
    // nextScene belongs to the driver and not to the selection, so without this reset the next
    // round would find it already set and fail its check for null.
    ResetSceneDriver();
    scene.reset();
  }
}

TEST_F(KoikoiSelect, TwoClicksOnAFaceWithin500msStartTheMatchAnd600msApartOnlySelect) {
  struct Case {
    uint32_t ticksApart;
    bool starts;
  };
  for (const Case c : {Case{.ticksApart = 40, .starts = true}, Case{.ticksApart = 60, .starts = false}}) {
    SCOPED_TRACE(c.ticksApart);
    SceneKoikoiSelect& s = Make({0});
    ClickFace(0);
    EXPECT_EQ(s.ChosenFace(), 0);
    EXPECT_FALSE(s.StartPressed());
    // A tick is 10 ms, so 40 ticks are 400 ms and 60 are 600 ms, one on each side of the 500 ms
    // limit.
    SetClock(koikoiIdleClock, c.ticksApart);
    ClickFace(0);
    EXPECT_EQ(s.StartPressed(), c.starts);
    const std::vector<std::string> log = world.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "double click 0\n"), c.starts ? 1 : 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Start 0\n"), c.starts ? 1 : 0);
    scene.reset();
    // Empties the log, because the counts above look through all of it: the first round's "Start
    // 0" would spoil the 0 expected in the second.
    world.TakeLog();
  }
}

TEST_F(KoikoiSelect, TheChosenPicturesSlideInToTheirRestingPlaces) {
  SceneKoikoiSelect& s = Make({0});
  ClickFace(0);
  const AnimationSprite* standing = s.Standing(Slot::kIncoming);
  const AnimationSprite* plate = s.Name(Slot::kIncoming);
  ASSERT_NE(standing, nullptr);
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(standing->GetX(), 800) << "just off the screen's right edge";
  EXPECT_EQ(standing->GetY(), 600 - kYuHeight);
  EXPECT_EQ(plate->GetX(), SceneKoikoiSelect::kNameLeft);
  EXPECT_EQ(plate->GetY(), 600) << "just below the screen";
  // These two ticks are not lost. With the seven of the next call they make nine, which is three
  // whole passes.
  Slide(2);
  EXPECT_EQ(standing->GetX(), 800) << "a pass takes three ticks";
  // Three passes of 2, 3 and 4.5 pixels, fractions dropped; the plate 1, 1.5, 2.25.
  Slide(7);
  EXPECT_EQ(standing->GetX(), 800 - 2 - 3 - 4);
  EXPECT_EQ(plate->GetY(), 600 - 1 - 1 - 2);
  SlideToEnd();
  EXPECT_EQ(s.Standing(Slot::kIncoming), nullptr);
  // The same sprite moves from the incoming slot to the current one, so the pointer taken before
  // the slide stays good. It rests at x = 500, y = 100, its right and bottom edges on the
  // screen's.
  ASSERT_EQ(s.Standing(Slot::kCurrent), standing);
  EXPECT_EQ(standing->GetX(), 800 - kYuWidth);
  EXPECT_EQ(standing->GetY(), 600 - kYuHeight);
  ASSERT_EQ(s.Name(Slot::kCurrent), plate);
  EXPECT_EQ(plate->GetY(), 600 - kPlateHeight);
  EXPECT_EQ(plate->GetX(), SceneKoikoiSelect::kNameLeft);
}

// The plate goes on rising to its place when the standing picture has come
// to rest first (a narrow picture, a tall plate).
TEST_F(KoikoiSelect, APlateStillRisingAfterTheStandingPictureRestsReachesItsPlace) {
  // The picture is in after five passes, as 2 + 3 + 4 + 6 + 10 = 25 covers its 20 pixels. The
  // plate moves at half that speed and has then risen just 1 + 1 + 2 + 3 + 5 = 12 of its 100, so
  // its slide has to go on alone.
  folders.WriteStanding(SceneKoikoiSelect::GetStandingPicture(1, 0), 20, kYuHeight, RGB(200, 0, 0));
  Save(world.SystemFolder() + "/" + koikoi_opponents::NamePlate(1), 180, 100, RGB(1, 2, 3));
  SceneKoikoiSelect& s = Make({0});
  ClickFace(0);
  SlideToEnd();
  ASSERT_NE(s.Standing(Slot::kCurrent), nullptr);
  EXPECT_EQ(s.Standing(Slot::kCurrent)->GetX(), 800 - 20);
  ASSERT_NE(s.Name(Slot::kCurrent), nullptr) << "the plate came to rest";
  EXPECT_EQ(s.Name(Slot::kCurrent)->GetY(), 600 - 100);
  EXPECT_EQ(s.Name(Slot::kIncoming), nullptr);
}

// A slide that reaches its end exactly ends on that pass: the incoming
// picture rests, the outgoing one is gone. The standing picture moves 2, 3,
// 4, 6, 10, 15, 22 and 34 pixels in its first eight passes: 96 in all.
TEST_F(KoikoiSelect, ASlideThatReachesItsEndExactlyEndsOnThatPass) {
  folders.WriteStanding(SceneKoikoiSelect::GetStandingPicture(1, 0), 96, kYuHeight, RGB(200, 0, 0));
  SceneKoikoiSelect& s = Make({0, 1});
  ClickFace(0);
  const AnimationSprite* standing = s.Standing(Slot::kIncoming);
  ASSERT_NE(standing, nullptr);
  // Each move drops its fraction but the speed keeps it: 4.5 grows to 6.75 and 10.125, moving 6
  // and 10 pixels. A speed cut to 4 would give 6 and 9, and the slide would miss 96. Seven passes
  // make 2 + 3 + 4 + 6 + 10 + 15 + 22 = 62.
  for (int pass = 0; pass < 7; ++pass) Slide(3);
  EXPECT_EQ(standing->GetX(), 800 - 62);
  EXPECT_EQ(s.Standing(Slot::kIncoming), standing) << "34 pixels still to go";
  Slide(3);
  EXPECT_EQ(s.Standing(Slot::kIncoming), nullptr);
  ASSERT_EQ(s.Standing(Slot::kCurrent), standing) << "at rest on the eighth pass";
  EXPECT_EQ(standing->GetX(), 800 - 96);

  // Out again by the same steps: 96 pixels to the screen's edge.
  ClickFace(1);
  ASSERT_EQ(s.Standing(Slot::kOutgoing), standing);
  for (int pass = 0; pass < 7; ++pass) Slide(3);
  // From its rest at 704 the picture has gone 62 pixels to 766, so the eighth step of 34 brings it
  // to 800 exactly. An end test that waited for a position beyond 800 would keep it for one more
  // pass.
  EXPECT_EQ(standing->GetX(), 800 - 34);
  ASSERT_EQ(s.Standing(Slot::kOutgoing), standing);
  Slide(3);
  EXPECT_EQ(s.Standing(Slot::kOutgoing), nullptr) << "gone on reaching the screen's edge";
}

// Choosing a face shows its pictures; one that cannot be loaded leaves the
// face chosen without them, and says so.
TEST_F(KoikoiSelect, SetFaceTellsWhetherTheFacesPicturesCouldBeLoaded) {
  // Takes away one of opponent 2's two pictures, so that setFace must report failure although the
  // pose itself loads.
  std::filesystem::remove(world.SystemFolder() + "/" + koikoi_opponents::NamePlate(2));
  SceneKoikoiSelect& s = Make({0, 1, 3});
  EXPECT_TRUE(s.setFace(0));
  EXPECT_FALSE(s.setFace(1)) << "opponent 2 has a pose but no plate";
  EXPECT_FALSE(s.setFace(3)) << "opponent 4 has no pictures";
}

// What changes in the background is marked for the next present: the guide
// when a face is chosen.
TEST_F(KoikoiSelect, ChoosingAFaceMarksTheGuideDirty) {
  Make({0});
  // Emptied after Make, so that just the marks made by the click count and not those left from
  // building the scene.
  layerList->GetDirtyRectList()->Reset();
  ClickFace(0);
  // One of the rectangles marked covers the guide's.
  const DirtyRectList& dirty = *layerList->GetDirtyRectList();
  // A full list stands for the whole screen and so covers the guide. Otherwise a single valid
  // rectangle must hold all of its 100 by 30 pixels; two that share it between them would not
  // pass.
  bool covered = dirty.IsFull();
  for (int i = 0; i < dirty.Count(); ++i) {
    const RECT& r = dirty.Rect(i);
    if (dirty.IsValid(i) && r.left <= 290 && r.top <= 320 && r.right >= 290 + 100 && r.bottom >= 320 + 30) covered = true;
  }
  EXPECT_TRUE(covered);
}

// The face pictures keep their transparency: where "kksSelectFace.png" is
// clear, the background shows through the face that can be chosen.
TEST_F(KoikoiSelect, TheChoosableFacesPictureKeepsItsTransparency) {
  CImage faces(800, 600, 32);
  const RECT all{0, 0, 800, 600};
  faces.FillRect(&all, kLit, 255);
  const Point at = SceneKoikoiSelect::kFacePoints[0];
  const RECT corner{at.x + 10, at.y + 10, at.x + 30, at.y + 30};
  // Alpha 0 replaces the lit colour here instead of blending with it. The hidden red is far from
  // the other colours, so it would show up at once if the alpha were ignored when the face is
  // drawn.
  faces.FillRect(&corner, RGB(250, 0, 0), 0);
  faces.SavePNG(world.SystemFolder() + "/kksSelectFace.png");
  Make({0});
  EXPECT_PRED2(Near, Rgb(Background(), at.x + 20, at.y + 20), kBase);
  EXPECT_PRED2(Near, Rgb(Background(), at.x + 60, at.y + 60), kLit);
}

TEST_F(KoikoiSelect, AFaceChangedWhileAnotherSlidesInSendsThatOneBackOut) {
  SceneKoikoiSelect& s = Make({0, 1});
  ClickFace(0);
  // Three passes, 2 + 3 + 4 = 9 pixels, so the picture is at 791 when the other face is clicked.
  Slide(9);
  const AnimationSprite* first = s.Standing(Slot::kIncoming);
  ASSERT_NE(first, nullptr);
  const int turnedAt = first->GetX();
  ASSERT_LT(turnedAt, 800);
  ClickFace(1);
  EXPECT_EQ(s.ChosenFace(), 1);
  EXPECT_EQ(s.Standing(Slot::kOutgoing), first) << "the sliding picture turns back";
  const AnimationSprite* second = s.Standing(Slot::kIncoming);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->PictureName(), "kksNg1.png");
  EXPECT_EQ(second->GetX(), 800) << "the new one comes from the right";
  Slide(3);
  // 791 goes to 793. Had the slide kept the speed it had gained, the next step would have been 6
  // pixels.
  EXPECT_EQ(first->GetX(), turnedAt + 2) << "out again at the starting speed";
  EXPECT_EQ(second->GetX(), 798);
  SlideToEnd();
  EXPECT_EQ(s.Standing(Slot::kOutgoing), nullptr) << "gone once off the screen";
  EXPECT_EQ(s.Standing(Slot::kCurrent), second);
  EXPECT_EQ(second->GetX(), 800 - kNgWidth);
  EXPECT_EQ(s.Name(Slot::kCurrent)->PictureName(), koikoi_opponents::NamePlate(2));
}

TEST_F(KoikoiSelect, StartGreetsInTheSecondPoseAndAClickCutsTheGreetingForTheMatch) {
  // A voice of five seconds outlasts the few Exec calls below, so the greeting stops because of
  // the click and not by running out.
  folders.WriteVoice(koikoi_opponents::GreetingVoice(1), 5.0);
  SceneKoikoiSelect& s = Make({0});
  ClickFace(0);
  SlideToEnd();
  ClickButton(SceneKoikoiSelect::kStartRect);
  ASSERT_TRUE(s.StartPressed());
  const AnimationSprite* greeter = s.Standing(Slot::kCurrent);
  ASSERT_NE(greeter, nullptr);
  EXPECT_EQ(greeter->PictureName(), "kksYu2.png");
  // The second pose is 320 by 520 against 300 by 500 for the first. It has to be placed by its own
  // size, at 480,80, or it would stick out past the screen's corner.
  EXPECT_EQ(greeter->GetX() + greeter->GetWidth(), 800);
  EXPECT_EQ(greeter->GetY() + greeter->GetHeight(), 600);
  EXPECT_EQ(greeter->VoiceName(), "yu-fd_sys01-0003");
  ASSERT_TRUE(greeter->IsPlaying());
  EXPECT_EQ(s.Name(Slot::kCurrent)->GetY(), SceneKoikoiSelect::kNameTop);
  for (const char* id : {"Config", "Return", "Start"}) EXPECT_FALSE(s.FindButton(id)->IsEnabled()) << id;
  EXPECT_EQ(s.FindButton("S00"), nullptr) << "the faces are taken away";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.Exec()) << "the greeting holds the selection";
  EXPECT_EQ(nextScene, nullptr);
  Click(600, 100);
  // The match does not follow in the same pass: this Exec still holds the selection while the
  // voice is stopped, and the next one sets nextScene and returns false.
  EXPECT_TRUE(s.Exec());
  EXPECT_FALSE(greeter->IsPlaying()) << "cut";
  EXPECT_FALSE(s.Exec());
  auto* match = dynamic_cast<SceneKoikoi*>(nextScene);
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->Opponent(), 1) << "face 0 is opponent 1";
}

// A double click on Start: the first click presses it, the second press
// (button 2) belongs to that double click and leaves the greeting playing.
TEST_F(KoikoiSelect, ADoubleClickOnStartDoesNotCutTheGreeting) {
  folders.WriteVoice(koikoi_opponents::GreetingVoice(1), 5.0);
  SceneKoikoiSelect& s = Make({0});
  ClickFace(0);
  SlideToEnd();
  const POINT start = Centre(SceneKoikoiSelect::kStartRect);
  Click(start.x, start.y);
  ASSERT_TRUE(s.StartPressed());
  s.OnMouseAction(start.x, start.y, 2, false);
  s.OnMouseAction(start.x, start.y, 0, false);
  const AnimationSprite* greeter = s.Standing(Slot::kCurrent);
  ASSERT_NE(greeter, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.Exec());
  EXPECT_TRUE(greeter->IsPlaying()) << "the greeting plays on";
  EXPECT_EQ(nextScene, nullptr);
  // A click of its own still cuts it.
  Click(600, 100);
  EXPECT_TRUE(s.Exec());
  EXPECT_FALSE(greeter->IsPlaying());
  EXPECT_FALSE(s.Exec());
  EXPECT_NE(dynamic_cast<SceneKoikoi*>(nextScene), nullptr);
}

// Once Config, Return or the right click has chosen the way out, nothing
// else acts: not Start (no greeting over the fading screen), not a face (no
// slide), not the other button.
TEST_F(KoikoiSelect, OnceTheWayOutIsChosenNoButtonActs) {
  struct Case {
    const char* what;
    RECT button;
    bool rightClick;
  };
  const Case cases[] = {
      {.what = "Config", .button = SceneKoikoiSelect::kConfigRect, .rightClick = false},
      {.what = "Return", .button = SceneKoikoiSelect::kReturnRect, .rightClick = false},
      {.what = "right click", .button = {}, .rightClick = true},
  };
  folders.WriteVoice(koikoi_opponents::GreetingVoice(1), 5.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneKoikoiSelect& s = Make({0, 1});
    ClickFace(0);
    SlideToEnd();
    if (c.rightClick) {
      EXPECT_TRUE(s.OnRButtonClicked());
    } else {
      ClickButton(c.button);
    }
    // Kept before the later clicks, to show below that none of them put another command in its
    // place. The order is that of a real exit: the command, the Exec that picks the next scene,
    // then the Shutdown calls of the fade, during which the clicks arrive.
    const SceneKoikoiSelect::Command chosen = s.PendingCommand();
    s.Exec();
    ASSERT_NE(nextScene, nullptr);
    Scene* next = nextScene;
    EXPECT_FALSE(s.Shutdown()) << "the fade-out begins";
    // Drops the lines of the clicks that were rightly handled, so that a "HandleMouseClicked"
    // found afterwards can come only from a click made during the fade.
    world.TakeLog();
    ClickButton(SceneKoikoiSelect::kStartRect);
    ClickFace(1);
    // RECT has no comparison of its own, so the top edges are compared. The right click's empty
    // rectangle has a top of 0.
    ClickButton(c.button.top == SceneKoikoiSelect::kConfigRect.top ? SceneKoikoiSelect::kReturnRect
                                                                   : SceneKoikoiSelect::kConfigRect);
    EXPECT_FALSE(s.StartPressed());
    EXPECT_EQ(s.Standing(Slot::kCurrent), nullptr) << "no figure over the fading screen";
    EXPECT_EQ(s.ChosenFace(), 0);
    EXPECT_EQ(s.PendingCommand(), chosen);
    EXPECT_EQ(nextScene, next);
    for (const std::string& line : world.TakeLog())
      EXPECT_EQ(line.find("HandleMouseClicked"), std::string::npos) << line;
    ResetSceneDriver();
    scene.reset();
  }
}

// Without the selection's pictures the screen is no black square with blind
// faces: opaque blocks stand in, the faces that can be chosen apart from
// those that cannot, and the buttons light up.
TEST_F(KoikoiSelect, WithoutItsPicturesTheSelectionShowsOpaqueStandIns) {
  // The pictures were written by SetUp and are removed before Make, so the scene is built without
  // them.
  for (const char* name : {"kksBase.png", "kksSelectFace.png", "kksSelectFace-.png", "kksConfigOver.png",
                           "kksReturnOver.png", "kksStart.png", "kksGuide1.png", "kksGuide2.png", "kksCharMask.png"})
    std::filesystem::remove(world.SystemFolder() + "/" + name);
  SceneKoikoiSelect& s = Make({0});
  const CImage& b = Background();
  const Point lit = SceneKoikoiSelect::kFacePoints[0];
  const Point locked = SceneKoikoiSelect::kFacePoints[1];
  // One point each on the ground, a face that can be chosen, a locked face and the guide's place.
  for (const POINT p : {POINT{5, 5}, POINT{lit.x + 60, lit.y + 60}, POINT{locked.x + 60, locked.y + 60},
                        POINT{290 + 5, 320 + 5}})
    EXPECT_EQ(pixel_checks::Alpha(b, p.x, p.y), 255u) << p.x << "," << p.y;
  // The ground's colour is read from the picture and not written down here, as the test asks that
  // the blocks can be told apart and leaves their colours open.
  const uint32_t ground = Rgb(b, 5, 5);
  EXPECT_NE(Rgb(b, lit.x + 60, lit.y + 60), ground);
  EXPECT_NE(Rgb(b, locked.x + 60, locked.y + 60), ground);
  EXPECT_NE(Rgb(b, lit.x + 60, lit.y + 60), Rgb(b, locked.x + 60, locked.y + 60));
  EXPECT_EQ(Rgb(b, 290 + 5, 320 + 5), ground) << "no guide";
  // The button under the pointer lights up in its block.
  const POINT config = Centre(SceneKoikoiSelect::kConfigRect);
  s.OnMouseAction(config.x, config.y, 0, true);
  EXPECT_EQ(pixel_checks::Alpha(s.Fade().highlight, config.x, config.y), 255u);
  // The right edge of a RECT lies one column outside it, so this pixel, on the block's last row,
  // shows that the highlight does not spill over.
  EXPECT_EQ(pixel_checks::Alpha(s.Fade().highlight, SceneKoikoiSelect::kConfigRect.right,
                                SceneKoikoiSelect::kConfigRect.bottom - 1),
            0u);
  // The face can be chosen and shows chosen.
  ClickFace(0);
  EXPECT_EQ(s.ChosenFace(), 0);
}

// Each opponent greets with its own voice in its second pose, and the match
// that follows is against it.
TEST_F(KoikoiSelect, EachOpponentGreetsWithItsOwnVoiceBeforeItsMatch) {
  // Both tables go by face, one less than the opponent's number. The voices end in 0003 except for
  // faces 4 and 9 with 0005 and face 5 with 0007, so the names cannot be built from the opponent's
  // number alone.
  const char* greetings[10] = {"yu-fd_sys01-0003", "ng-fd_sys02-0003", "yz-fd_sys03-0003", "ck-fd_sys04-0003",
                               "ak-fd_sys05-0005", "ao-fd_sys06-0007", "as-fd_sys07-0003", "md-fd_sys08-0003",
                               "mz-fd_sys09-0003", "ks-fd_sys10-0005"};
  const char* secondPoses[10] = {"kksYu2.png", "kksNg2.png", "kksYz2.png", "kksCk2.png", "kksAk2.png",
                                 "kksAo2.png", "kksAs2.png", "kksMd2.png", "kksMz2.png", "kksKs2.png"};
  for (int face = 0; face < 10; ++face) {
    SCOPED_TRACE(face);
    folders.WriteStanding(secondPoses[face], 200, 400, RGB(0, 200, 0));
    SceneKoikoiSelect& s = Make({face});
    ClickFace(face);
    // Start is pressed without waiting for the slide, and the second pose must be in the current
    // slot at once. No voice file is written, so the first Exec already goes on to the match.
    ClickButton(SceneKoikoiSelect::kStartRect);
    const AnimationSprite* greeter = s.Standing(Slot::kCurrent);
    ASSERT_NE(greeter, nullptr);
    EXPECT_EQ(greeter->PictureName(), secondPoses[face]);
    EXPECT_EQ(greeter->VoiceName(), greetings[face]);
    EXPECT_FALSE(s.Exec()) << "no greeting heard: the match follows at once";
    auto* match = dynamic_cast<SceneKoikoi*>(nextScene);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->Opponent(), face + 1);
    ResetSceneDriver();
    scene.reset();
    // The globals outlast the scene, so the flag is removed to leave one open face in each round.
    world.Globals().Remove(koikoi_opponents::WinFlag(face + 1));
  }
}

TEST_F(KoikoiSelect, StartPlaysAgainstTheChosenFaceNotAFaceReadFromItsName) {
  // Face 3 stands for opponent 4; its pictures are missing, which only
  // leaves the slots empty.
  SceneKoikoiSelect& s = Make({3});
  ClickFace(3);
  EXPECT_EQ(s.ChosenFace(), 3);
  ClickButton(SceneKoikoiSelect::kStartRect);
  // "Start" begins with an S just as the face ids do, so a loose reading of ids would take it for
  // a face and change the opponent.
  EXPECT_EQ(s.ChosenFace(), 3) << "Start chose no other face";
  EXPECT_TRUE(s.StartPressed());
  EXPECT_FALSE(s.Exec());
  auto* match = dynamic_cast<SceneKoikoi*>(nextScene);
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->Opponent(), 4);
}

TEST_F(KoikoiSelect, AFaceIdIsSAndExactlyTwoDigitsOfAFace) {
  struct Case {
    const char* id;
    int face;
  };
  // "S10" has the right form but there is no face 10. "S1", "S001" and "S0 " would all pass for
  // faces if the digits were simply handed to atoi, so both the length and each digit have to be
  // checked.
  const Case cases[] = {{"S00", 0},   {"S09", 9},   {"S10", -1},  {"Start", -1}, {"S1", -1},   {"S001", -1},
                        {"Sx1", -1},  {"S-1", -1},  {"S", -1},    {"", -1},      {"T01", -1},  {"S0 ", -1}};
  for (const Case& c : cases) EXPECT_EQ(SceneKoikoiSelect::FaceOfId(c.id), c.face) << '"' << c.id << '"';
}

TEST_F(KoikoiSelect, ASecondPoseThatCannotBeLoadedStartsTheMatchWithoutAGreeting) {
  SceneKoikoiSelect& s = Make({1});
  ClickFace(1);
  // Lets the first pose come to rest, so the empty slot below shows that Start takes it away even
  // when there is nothing to put in its place.
  SlideToEnd();
  ClickButton(SceneKoikoiSelect::kStartRect);
  ASSERT_TRUE(s.StartPressed());
  EXPECT_EQ(s.Standing(Slot::kCurrent), nullptr) << "no second pose for opponent 2";
  EXPECT_FALSE(s.Exec());
  auto* match = dynamic_cast<SceneKoikoi*>(nextScene);
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->Opponent(), 2);
}

TEST_F(KoikoiSelect, TheMusicIsBGM01AtHalfTheMusicVolume) {
  world.Settings().volumeBGM = 80;
  SceneKoikoiSelect& s = Make({});
  // Init is called again and again and returns false while the fade-in runs. By the end of this
  // first call the music has its slot.
  EXPECT_FALSE(s.Init());
  const int slot = s.Fade().musicSlot;
  ASSERT_GE(slot, 0) << "BGM_01.ogg started";
  VorbisStream* music = vorbisPlayerManager->GetPlayer(slot);
  ASSERT_NE(music, nullptr);
  // It fades in a step each 2 ticks of the frame clock, up to half of 80.
  for (int step = 0; step < 200; ++step) {
    // 200 ticks make 100 steps of the fade. The volume read afterwards is therefore the level at
    // which it settles, 80 / 2 = 40, and not one passed on the way up.
    world.Sound().Render(441);
    frameTick.fetch_add(1);
  }
  EXPECT_EQ(music->GetSoundBuffer()->GetVolume(), 40);
  // The fade-in ends when the background is opaque.
  SetClock(scrollClock, 64);
  EXPECT_TRUE(s.Init());
}

TEST_F(KoikoiSelect, WithTheMusicMutedNoneStarts) {
  world.Settings().muteBGM = true;
  SceneKoikoiSelect& s = Make({});
  EXPECT_FALSE(s.Init());
  // Slots count from 0, so -1 means that no player was taken.
  EXPECT_EQ(s.Fade().musicSlot, -1);
}

TEST_F(KoikoiSelect, ShutdownFreezesWhatStandsIntoTheBackgroundAndFadesOut) {
  SceneKoikoiSelect& s = Make({0});
  ClickFace(0);
  SlideToEnd();
  // The first call draws the sprites into the background and empties their slots, so the fade has
  // a single picture to darken.
  EXPECT_FALSE(s.Shutdown());
  EXPECT_EQ(s.Standing(Slot::kCurrent), nullptr);
  EXPECT_EQ(s.Name(Slot::kCurrent), nullptr);
  // The picture covers 500 to 800 across and 100 to 600 down, so this point near the screen's
  // corner lies inside it. The plain background would show kBase here.
  EXPECT_PRED2(Near, Rgb(Background(), 790, 590), RGB(200, 0, 0)) << "the standing picture, frozen";
  SetClock(scrollClock, 64);
  EXPECT_TRUE(s.Shutdown()) << "faded out, and no music to wait for";
}

}  // namespace
