// The settings overlay headless: where the pointer hits, what a slider reads,
// drags, the test clips in the mixer, OK and the three ways to throw changes
// away, the screen mode, the fonts, and settings or pictures that are wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "menus/MenuHooks.h"
#include "menus/SceneMainMenu.h"
#include "menus/SceneSystemConfig.h"
#include "menus/overlays/ConfigItem.h"
#include "platform/headless/HeadlessDialogs.h"
#include "runtime/base/Clocks.h"
#include "runtime/frame/PopupMenuLayout.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/menus/overlays/ConfigWorld.h"
#include "tests/menus/overlays/ItemHits.h"
#include "tests/support/FileSizeLimit.h"

namespace {

using menus_test::ConfigWorld;
using menus_test::ExpectItemCoversItsRectangle;
using menus_test::Near;
using menus_test::ReadFile;
using menus_test::Rms;
using menus_test::VolumeX;
using Log = std::vector<std::string>;
using I = ConfigItem;

// The pointer x on a speed slider (item left 18) that reads v.
int SpeedX(int position) { return 18 + 16 + position; }

// Both directions round down over a track of 214 pixels: position 3 is 300 / 214, which gives 1,
// and 99 percent is 211.86, which gives 211. A trip there and back can therefore lose one: 1
// percent goes to position 2, which reads 0. Input outside the range is clamped to the ends.
TEST(SliderScale, PositionsAndValuesAtTheEdgesAndBetween) {
  const struct {
    int position, percent;
  } toPercent[] = {{-50, 0}, {0, 0}, {2, 0}, {3, 1}, {107, 50}, {212, 99}, {213, 99}, {214, 100}, {400, 100}};
  for (const auto& c : toPercent) EXPECT_EQ(SystemMenuConfig::PositionToPercent(c.position), c.percent) << c.position;
  const struct {
    int percent, position;
  } toPosition[] = {{-5, 0}, {0, 0}, {1, 2}, {50, 107}, {99, 211}, {100, 214}, {250, 214}};
  for (const auto& c : toPosition) EXPECT_EQ(SystemMenuConfig::PercentToPosition(c.percent), c.position) << c.percent;
}

// What each range of item numbers means, by the overlay's item table: the
// named tests below stand for these ranges.
TEST(SettingsItems, TheNamedKindsCoverTheirNumbersAndNoOthers) {
  // The ranges join without gaps from 0 to 102. A flag left out of a row is false, so the loop
  // also checks that numbers outside a kind are not taken for it.
  const struct {
    int first, last;
    bool font = false, playMode = false, voice = false;
  } ranges[] = {
      {.first = 0, .last = 3},
      {.first = 4, .last = 5, .font = true},
      {.first = 6, .last = 7, .playMode = true},
      {.first = 8, .last = 25},
      {.first = 26, .last = 37, .voice = true},
      {.first = 38, .last = 102},
  };
  for (const auto& r : ranges) {
    for (int n = r.first; n <= r.last; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(StepsFont(ConfigItemOf(n)), r.font);
      EXPECT_EQ(ChoosesPlayMode(ConfigItemOf(n)), r.playMode);
      EXPECT_EQ(IsVoiceSwitch(ConfigItemOf(n)), r.voice);
    }
  }
  // The voice switches in the order of the codes "yu" .. "ot".
  EXPECT_EQ(ItemNumber(VoiceSwitch(0)), 26);
  EXPECT_EQ(ItemNumber(VoiceSwitch(11)), 37);
  // The index counts from item 26, so 32 gives 6, the first switch of the right column.
  EXPECT_EQ(VoiceSwitchIndex(ConfigItemOf(32)), 6);
  // The numbers the shared items and the two buttons go by.
  EXPECT_EQ(ItemNumber(I::kFullScreen), 8);
  EXPECT_EQ(ItemNumber(I::kWindow), 9);
  EXPECT_EQ(ItemNumber(I::kVolumeBGM), 17);
  EXPECT_EQ(ItemNumber(I::kTestBGM), 23);
  EXPECT_EQ(ItemNumber(I::kTestSE), 25);
  EXPECT_EQ(ItemNumber(I::kOk), 100);
  EXPECT_EQ(ItemNumber(I::kCancel), 101);
}

// Each item of the overlay's own groups is found over its whole rectangle
// and not a pixel beyond it (the table of the screen's items, by number).
TEST(SettingsHits, EachItemCoversItsRectangleToTheEdge) {
  // Seven edges bound six bands of unequal height, and each band's lower edge is the next one's
  // upper edge. Changing one edge moves two rows of switches.
  constexpr int kBands[7] = {320, 354, 387, 424, 458, 490, 522};
  struct Case {
    int item;
    RECT r;
  };
  std::vector<Case> items = {
      {1, {18, 87, 262, 123}},    {2, {18, 123, 262, 191}},   {3, {18, 227, 262, 262}},   {4, {215, 409, 242, 437}},
      {5, {215, 445, 242, 471}},  {6, {40, 542, 131, 572}},   {7, {147, 542, 237, 572}},  {10, {298, 185, 515, 218}},
      {11, {298, 228, 515, 259}}, {12, {298, 271, 515, 306}}, {13, {298, 317, 515, 349}}, {14, {298, 407, 515, 443}},
      {15, {298, 453, 515, 485}}, {16, {298, 542, 515, 576}},
  };
  // The left column holds items 26 to 31 and the right one 32 to 37, so two switches side by side
  // are six numbers apart.
  for (int band = 0; band < 6; ++band) {
    items.push_back({26 + band, {552, kBands[band], 665, kBands[band + 1]}});
    items.push_back({32 + band, {665, kBands[band], 782, kBands[band + 1]}});
  }
  for (const Case& c : items)
    ExpectItemCoversItsRectangle(c.item, c.r, [](int x, int y, POINT* offset) {
      return ItemNumber(SystemMenuConfig::FindItem(x, y, true, offset));
    });
}

TEST(SettingsHits, ItemsByGroupWithHalfOpenRectangles) {
  // Left and top edges belong to an item, right and bottom ones do not: x 261 is still on the
  // first slider and x 262 is on nothing. At y 123 the point already belongs to the slider below.
  const struct {
    int x, y;
    ConfigItem item;
  } cases[] = {
      {18, 87, I::kSpeedTBR}, {261, 122, I::kSpeedTBR}, {262, 100, I::kNone}, {17, 100, I::kNone},
      {18, 123, I::kSpeedRead}, {100, 227, I::kSpeedAutoPlay}, {100, 262, I::kNone}, {215, 409, I::kPreviousFont},
      {241, 470, I::kNextFont}, {40, 542, I::kPlayModeOn}, {236, 571, I::kPlayModeOff}, {298, 50, I::kFullScreen},
      {514, 124, I::kWindow}, {298, 185, I::kScreenEffect}, {400, 317, I::kSkipShowing},
      {400, 407, I::kBacklogVoicePlayback}, {400, 453, I::kStopVoiceAtNext}, {400, 542, I::kProgressInBackground},
      {544, 92, I::kVolumeBGM}, {786, 246, I::kVolumeSE}, {711, 66, I::kMuteBGM}, {771, 214, I::kMuteSE},
      {667, 66, I::kTestBGM}, {704, 148, I::kTestVoice}, {552, 320, VoiceSwitch(0)}, {664, 521, VoiceSwitch(5)},
      {665, 320, VoiceSwitch(6)}, {781, 521, VoiceSwitch(11)}, {558, 543, I::kOk}, {660, 587, I::kOk},
      {661, 560, I::kNone}, {672, 543, I::kCancel}, {780, 587, I::kCancel}, {276, 100, I::kNone},
      {538, 100, I::kNone}, {600, 290, I::kNone}, {600, 530, I::kNone},
  };
  for (const auto& c : cases) {
    POINT offset{-1, -1};
    EXPECT_EQ(SystemMenuConfig::FindItem(c.x, c.y, true, &offset), c.item) << c.x << "," << c.y;
  }
  POINT offset{};
  // The offset is measured from the item's own corner at (18, 123): 100 - 18 = 82 and 130 - 123 =
  // 7. The sliders depend on this to turn a pointer position into a value.
  ASSERT_EQ(SystemMenuConfig::FindItem(100, 130, true, &offset), I::kSpeedRead);
  EXPECT_EQ(offset.x, 82);
  EXPECT_EQ(offset.y, 7);
  // Window and full screen are not there to choose under a forced full screen.
  EXPECT_EQ(SystemMenuConfig::FindItem(298, 50, false, nullptr), I::kNone);
  EXPECT_EQ(SystemMenuConfig::FindItem(400, 100, false, nullptr), I::kNone);
  // A forced full screen removes just the two mode items from the search; the item below them is
  // still found. The offset pointer may be null.
  EXPECT_EQ(SystemMenuConfig::FindItem(400, 200, false, nullptr), I::kScreenEffect);
}

// GoogleTest builds a new fixture for each test, so every test gets a ConfigWorld of its own.
// settings() follows the global pointer at each call instead of holding a reference.
class SettingsOverlay : public ::testing::Test {
 protected:
  Parameters& settings() { return *parameters; }
  ConfigWorld world;
};

// Every check mark sits exactly at its corner: its top-left and
// bottom-right pixels show the 24-pixel mark.
TEST_F(SettingsOverlay, EveryCheckMarkLiesAtItsCorner) {
  // The overlay is opened before the settings are switched on, because opening reads the settings
  // file and would overwrite them. The setters are called directly, so the picture is brought up
  // to date by the Draw call below.
  SystemMenuConfig& menu = world.Open();
  for (const auto set : {&Parameters::SetScreenEffect, &Parameters::SetAnimation, &Parameters::SetShadow,
                         &Parameters::SetSkipShowing, &Parameters::SetBacklogVoicePlayback,
                         &Parameters::SetStopVoiceAtNext, &Parameters::SetProgressInBackground, &Parameters::SetPlayMode})
    (settings().*set)(true);
  for (const char* code : {"yu", "ng", "yz", "ak", "ao", "as", "ks", "ck", "mz", "md", "sh", "ot"})
    settings().SetVoiceEnabled(code, true);
  menu.Draw();
  // These are seven switches of the middle column and the "on" mark of the play mode; the loop
  // adds two columns of six voice marks. That makes 20 corners.
  std::vector<POINT> corners = {{304, 180}, {304, 220}, {304, 265}, {304, 313}, {304, 405},
                                {304, 447}, {304, 536}, {47, 536}};
  for (int x : {562, 677})
    for (int y : {312, 346, 379, 416, 450, 482}) corners.push_back({x, y});
  for (const POINT at : corners) {
    EXPECT_TRUE(Near(world.CanvasAt(at.x, at.y), menus_test::kCheckColour)) << at.x << "," << at.y;
    // A 24-pixel mark covers offsets 0 to 23, so +23 is its last pixel. Testing both corners
    // catches a mark shifted in either direction.
    EXPECT_TRUE(Near(world.CanvasAt(at.x + 23, at.y + 23), menus_test::kCheckColour)) << at.x << "," << at.y;
  }
}

TEST_F(SettingsOverlay, OpensOverTheSceneWithEveryValueDrawn) {
  // These three values are changed in memory and never saved, so they must be gone once the
  // overlay is open.
  settings().SetVolumeBGM(50);
  settings().SetShadow(false);
  settings().SetVoiceEnabled("ck", false);
  SystemMenuConfig& menu = world.Open();
  // Opening reads the file, which has none of the above.
  EXPECT_EQ(world.Log(), (Log{"opened"}));
  EXPECT_EQ(menu.State(), SystemMenuOverlay::kOpen);
  EXPECT_EQ(menu.Opacity(), 255);
  // A knob's sample point is the left end of its track, plus the position for the value, plus 6
  // pixels to land inside the knob. For 50 percent on the first slider that is 26 + 107 + 6.
  const struct {
    const char* what;
    int x, y;
    COLORREF colour;
  } marks[] = {
      {"TBR knob at 50", 26 + 107 + 6, 104, menus_test::kKnobColour},
      {"BGM knob at the default", 550 + SystemMenuConfig::PercentToPosition(settings().GetVolumeBGM()) + 6, 109,
       menus_test::kKnobColour},
      {"play mode on", 47 + 12, 548, menus_test::kCheckColour},
      {"play mode off unmarked", 158 + 12, 548, menus_test::kBaseColour},
      {"window mode", 304 + 12, 100, menus_test::kCheckColour},
      {"full screen unmarked", 304 + 12, 58, menus_test::kBaseColour},
      {"shadow on", 304 + 12, 277, menus_test::kCheckColour},
      {"stop voice off", 304 + 12, 459, menus_test::kBaseColour},
      {"mute BGM off", 715 + 8, 72, menus_test::kBaseColour},
      {"voice yu", 562 + 12, 324, menus_test::kCheckColour},
      {"voice ot", 677 + 12, 494, menus_test::kCheckColour},
      {"no highlight on OK", 561 + 48, 547 + 2, menus_test::kBaseColour},
  };
  for (const auto& m : marks) EXPECT_TRUE(Near(world.CanvasAt(m.x, m.y), m.colour)) << m.what;
}

TEST_F(SettingsOverlay, AClickOnASliderSetsTheValueAtThePoint) {
  world.Open();
  // On the speed sliders position 0 is at x 34, so x 36 is position 2 and reads 0, while x 37 is
  // position 3 and reads 1. On the volume sliders it is at x 561, so the same step falls between
  // 563 and 564. Points past the end of the track, such as x 261, read 100.
  const struct {
    int x, y;
    int (Parameters::*get)() const;
    int value;
  } cases[] = {
      {18, 100, &Parameters::GetMessageSpeedTBR, 0},       {36, 100, &Parameters::GetMessageSpeedTBR, 0},
      {37, 100, &Parameters::GetMessageSpeedTBR, 1},       {141, 150, &Parameters::GetMessageSpeedRead, 50},
      {248, 240, &Parameters::GetMessageSpeedAutoPlay, 100}, {261, 240, &Parameters::GetMessageSpeedAutoPlay, 100},
      {563, 100, &Parameters::GetVolumeBGM, 0},            {564, 160, &Parameters::GetVolumeVoice, 1},
      {775, 230, &Parameters::GetVolumeSE, 100},           {668, 100, &Parameters::GetVolumeBGM, 50},
  };
  for (const auto& c : cases) {
    world.Click(c.x, c.y);
    EXPECT_EQ((settings().*c.get)(), c.value) << c.x << "," << c.y;
    EXPECT_FALSE(world.Menu().IsDragging());
  }
  // The knob follows: BGM at 50 is drawn at position 107.
  EXPECT_TRUE(Near(world.CanvasAt(550 + 107 + 6, 109), menus_test::kKnobColour));
  EXPECT_TRUE(Near(world.CanvasAt(550 + 214 + 6, 109), menus_test::kBaseColour));
}

TEST_F(SettingsOverlay, ADragFollowsThePointerAndHoldsTheCaptureUntilTheRelease) {
  world.Open();
  SystemMenuConfig& menu = world.Menu();
  // In these calls 1, false is a press, 0, true is a move and 0, false is a release. The press
  // alone starts the drag and takes the capture.
  menu.OnMouseAction(SpeedX(20), 100, 1, false);
  EXPECT_TRUE(menu.IsDragging());
  EXPECT_TRUE(world.Window().captured);
  const int path[] = {40, 120, 180, 214};
  for (int position : path) {
    menu.OnMouseAction(SpeedX(position), 110, 0, true);
    EXPECT_EQ(settings().GetMessageSpeedTBR(), SystemMenuConfig::PositionToPercent(position));
    // The knob is drawn where the value puts it, not under the pointer. Position 40 reads 18, and
    // 18 is drawn at 38, so the expected place has to go through both conversions.
    EXPECT_TRUE(Near(world.CanvasAt(26 + SystemMenuConfig::PercentToPosition(settings().GetMessageSpeedTBR()) + 6, 104),
                     menus_test::kKnobColour));
  }
  menu.OnMouseAction(SpeedX(60), 110, 0, false);
  // The release sets the value once more from its own position, so 60 counts here and not the last
  // move to 214.
  EXPECT_EQ(settings().GetMessageSpeedTBR(), SystemMenuConfig::PositionToPercent(60));
  EXPECT_FALSE(menu.IsDragging());
  EXPECT_FALSE(world.Window().captured);
  // Moving on after the release changes nothing.
  menu.OnMouseAction(SpeedX(90), 110, 0, true);
  EXPECT_EQ(settings().GetMessageSpeedTBR(), SystemMenuConfig::PositionToPercent(60));
}

TEST_F(SettingsOverlay, LeavingASliderMidDragKeepsItsLastValueNotTheNextItemsOffset) {
  world.Open();
  const int readBefore = settings().GetMessageSpeedRead();
  SystemMenuConfig& menu = world.Menu();
  menu.OnMouseAction(SpeedX(30), 100, 1, false);
  // At y 118 the pointer is still within the first slider, which ends at 123; the next move to y
  // 125 is in the one below. The value must stay at what position 150 gave, which is 70.
  menu.OnMouseAction(SpeedX(150), 118, 0, true);
  // Into the next slider's band, further right: the drag ends there.
  menu.OnMouseAction(SpeedX(200), 125, 0, true);
  EXPECT_FALSE(menu.IsDragging());
  EXPECT_FALSE(world.Window().captured);
  EXPECT_EQ(settings().GetMessageSpeedTBR(), SystemMenuConfig::PositionToPercent(150));
  EXPECT_EQ(settings().GetMessageSpeedRead(), readBefore);
  // The release over the other slider does not set it either.
  menu.OnMouseAction(SpeedX(200), 125, 0, false);
  EXPECT_EQ(settings().GetMessageSpeedRead(), readBefore);
  // Off the window altogether (the timer's report) ends a volume drag the same way.
  menu.OnMouseAction(VolumeX(100), 100, 1, false);
  menu.OnMouseAction(VolumeX(210), 100, 0, true);
  // x 900 is beyond the 800-pixel picture and hits no item, so the volume keeps what position 210
  // gave, which is 98.
  menu.OnMouseAction(900, 100, 0, false);
  EXPECT_EQ(settings().GetVolumeBGM(), SystemMenuConfig::PositionToPercent(210));
  EXPECT_FALSE(menu.IsDragging());
}

TEST_F(SettingsOverlay, EnterEscOrTheRightButtonMidDragEndTheCaptureWithTheDragNotWithTheFade) {
  const struct {
    const char* way;
    void (*leave)(ConfigWorld&);
  } ways[] = {
      {"Enter", [](ConfigWorld& w) { EXPECT_TRUE(w.Menu().OnKey(VK_RETURN, 0)); }},
      {"Esc", [](ConfigWorld& w) { EXPECT_TRUE(w.Menu().OnKey(VK_ESCAPE, 0)); }},
      {"right button", [](ConfigWorld& w) {
         // This way runs an Update after OnCancel before the state is checked. The two keys are
         // checked straight after the call.
         EXPECT_TRUE(w.Menu().OnCancel());
         w.Menu().Update();
       }},
  };
  for (const auto& way : ways) {
    SystemMenuConfig& menu = world.Open();
    menu.OnMouseAction(VolumeX(20), 100, 1, false);
    menu.OnMouseAction(VolumeX(90), 100, 0, true);
    ASSERT_TRUE(world.Window().captured) << way.way;
    way.leave(world);
    EXPECT_EQ(menu.State(), SystemMenuOverlay::kFadingOut) << way.way;
    EXPECT_FALSE(menu.IsDragging()) << way.way;
    EXPECT_FALSE(world.Window().captured) << way.way;
    // The pointer moving on during the fade-out captures nothing again.
    menu.OnMouseAction(VolumeX(150), 100, 0, true);
    EXPECT_FALSE(world.Window().captured) << way.way;
    // The fade has to finish before the next pass can open the overlay again in the same world.
    EXPECT_TRUE(world.FadeOut()) << way.way;
  }
}

TEST_F(SettingsOverlay, APlayingTestClipFollowsTheVolumeDrag) {
  world.Open();
  settings().SetVolumeBGM(100);
  settings().SetMuteBGM(true);  // the tests do not ask the mute switches
  world.Click(680, 70);
  ASSERT_TRUE(world.Menu().TestClip(0).IsLoaded());
  const double loud = Rms(world.World().Sound().Render(4410));
  EXPECT_GT(loud, 1000);
  SystemMenuConfig& menu = world.Menu();
  // The press lands at the full-volume end, matching the 100 set above, so the drop measured next
  // comes from the move alone.
  menu.OnMouseAction(VolumeX(214), 100, 1, false);
  menu.OnMouseAction(VolumeX(40), 100, 0, true);
  // The first 441 samples after a change are rendered and thrown away, so the measurement covers
  // sound from after the change.
  world.World().Sound().Render(441);
  const double quiet = Rms(world.World().Sound().Render(4410));
  // Position 40 reads 18 percent. A quarter of the loud level leaves some room above that, and the
  // check against 0 tells a quieter clip from a stopped one.
  EXPECT_LT(quiet, loud / 4);
  EXPECT_GT(quiet, 0);
  menu.OnMouseAction(VolumeX(0), 100, 0, false);
  world.World().Sound().Render(441);
  EXPECT_LT(Rms(world.World().Sound().Render(4410)), quiet);
}

TEST_F(SettingsOverlay, SwitchesToggleAndRedrawTheirMarks) {
  world.Open();
  // The starting value is read instead of assumed, so the test holds whichever way the default
  // stands.
  const bool before = settings().GetAnimation();
  world.Click(400, 240);
  EXPECT_NE(settings().GetAnimation(), before);
  EXPECT_TRUE(Near(world.CanvasAt(316, 232), before ? menus_test::kBaseColour : menus_test::kCheckColour));
  world.Click(740, 200);
  EXPECT_TRUE(settings().GetMuteSE());
  EXPECT_TRUE(Near(world.CanvasAt(723, 195), menus_test::kSmallCheckColour));
  // y 430 lies between 424 and 458, the fourth band, and the right column starts at item 32. That
  // gives item 35, switch index 9, which is "md" in the order of the codes.
  world.Click(700, 430);  // "md": right column, fourth band
  EXPECT_FALSE(settings().GetVoiceEnabled("md"));
  EXPECT_TRUE(Near(world.CanvasAt(689, 428), menus_test::kBaseColour));
  // The play mode is one setting with two marks, so choosing "off" has to draw one mark and clear
  // the other.
  world.Click(190, 560);
  EXPECT_FALSE(settings().GetPlayMode());
  EXPECT_TRUE(Near(world.CanvasAt(170, 548), menus_test::kCheckColour));
  EXPECT_TRUE(Near(world.CanvasAt(59, 548), menus_test::kBaseColour));
}

TEST_F(SettingsOverlay, OkWritesTheFileThenTellsTheSceneOfTheSettingsAndTheSound) {
  world.Open();
  world.Click(VolumeX(60), 160);
  world.Click(400, 330);  // skip showing
  // The click toggles the switch, so its new value is kept here to compare with the file, whatever
  // the default was.
  const bool skip = settings().GetSkipShowing();
  world.Log().clear();
  world.Click(600, 560);
  EXPECT_EQ(world.Log(), (Log{"PropertyChanged", "SoundPropertyChanged"}));
  EXPECT_EQ(world.Menu().State(), SystemMenuOverlay::kFadingOut);
  // The file is read into separate settings, because the ones in memory would show the new values
  // even if nothing had been written.
  auto file = world.FileSettings();
  EXPECT_EQ(file->GetVolumeVoice(), SystemMenuConfig::PositionToPercent(60));
  EXPECT_EQ(file->GetSkipShowing(), skip);
  EXPECT_EQ(file->GetFontName(), "ＭＳ Ｐゴシック");  // the font was not touched
  // OK merely starts the fade-out. The scene hears "closed" once that has run to its end.
  EXPECT_TRUE(world.FadeOut());
  EXPECT_EQ(world.Log().back(), "closed");
}

TEST_F(SettingsOverlay, EnterIsOkEvenWithThePointerOnCancel) {
  world.Open();
  world.Click(VolumeX(30), 220);
  world.Menu().OnMouseAction(700, 560, 0, true);
  // The highlight proves that the pointer really is on Cancel, so the Enter that follows is tested
  // against the button it must ignore.
  EXPECT_TRUE(Near(world.CanvasAt(680 + 48, 549), menus_test::kCircleColour));
  world.Log().clear();
  EXPECT_TRUE(world.Menu().OnKey(VK_RETURN, 0));
  EXPECT_EQ(world.Log(), (Log{"PropertyChanged", "SoundPropertyChanged"}));
  EXPECT_EQ(world.FileSettings()->GetVolumeSE(), SystemMenuConfig::PositionToPercent(30));
}

TEST_F(SettingsOverlay, CancelEscAndTheRightButtonRestoreTheFileAndTellNoOne) {
  settings().SetVolumeBGM(33);
  // The value 33 is saved first, since leaving without OK goes back to what the file holds. The
  // text kept on the next line later shows that the file was not rewritten.
  settings().Save();
  const std::string saved = ReadFile(world.SettingsFile());
  const struct {
    const char* way;
    void (*leave)(ConfigWorld&);
  } ways[] = {
      {"Cancel", [](ConfigWorld& w) { w.Click(700, 560); }},
      {"Esc", [](ConfigWorld& w) { EXPECT_TRUE(w.Menu().OnKey(VK_ESCAPE, 0)); }},
      {"right button", [](ConfigWorld& w) { EXPECT_TRUE(w.Menu().OnCancel()); }},
  };
  for (const auto& way : ways) {
    world.Open();
    world.Click(VolumeX(200), 100);
    world.Click(400, 200);
    world.Click(400, 60);  // full screen, pending
    // Without a real change to undo, the checks after leaving would pass for nothing.
    ASSERT_NE(settings().GetVolumeBGM(), 33);
    world.Log().clear();
    // Alt+Q over the open screen: no save, so nothing unconfirmed is written.
    MainWndProc(mainWindow, WM_COMMAND, MAKEWPARAM(static_cast<int>(menu_command::kQuickSave), 1), 0);
    way.leave(world);
    EXPECT_TRUE(world.FadeOut()) << way.way;
    EXPECT_EQ(settings().GetVolumeBGM(), 33) << way.way;
    // The log was cleared before leaving, so a lone "closed" means that neither change notice was
    // sent.
    EXPECT_EQ(world.Log(), (Log{"closed"})) << way.way;
    EXPECT_EQ(ReadFile(world.SettingsFile()), saved) << way.way;
    EXPECT_FALSE(world.Display().fullScreen) << way.way;
  }
}

TEST_F(SettingsOverlay, TheScreenModeChangesOnlyOnOk) {
  world.Open();
  world.Click(400, 60);
  // The choice is held in the overlay as pending, apart from the setting and the display. The mark
  // follows the pending choice while the display stays as it was.
  EXPECT_TRUE(world.Menu().PendingFullScreen());
  EXPECT_TRUE(Near(world.CanvasAt(316, 58), menus_test::kCheckColour));
  EXPECT_FALSE(world.Display().fullScreen);
  world.Click(600, 560);
  EXPECT_TRUE(world.Display().fullScreen);
  EXPECT_TRUE(settings().GetScreenMode());
  EXPECT_TRUE(world.FileSettings()->GetScreenMode());
  world.FadeOut();
  world.Open();
  // On reopening, the pending choice starts from the mode now in force, so the way back to a
  // window is tested from a true full screen.
  EXPECT_TRUE(world.Menu().PendingFullScreen());
  world.Click(400, 110);
  world.Click(600, 560);
  EXPECT_FALSE(world.Display().fullScreen);
  EXPECT_FALSE(world.FileSettings()->GetScreenMode());
}

TEST_F(SettingsOverlay, ARefusedSwitchStoresTheWindowThatStillShows) {
  world.Display().refuseSwitch = true;
  world.Open();
  world.Click(400, 60);
  world.Click(600, 560);
  EXPECT_FALSE(world.Display().fullScreen);
  // OK stores the mode the display ended up in, not the one that was asked for, in memory and in
  // the file alike.
  EXPECT_FALSE(settings().GetScreenMode());
  EXPECT_FALSE(world.FileSettings()->GetScreenMode());
}

TEST_F(SettingsOverlay, UnderAForcedFullScreenTheModeCannotBeChosenNorSwitched) {
  forcedFullScreen = true;
  world.Open();
  world.Click(400, 110);
  world.Click(400, 60);
  // Neither click finds an item while the mode is forced, so nothing becomes pending. OK then
  // makes no call to enter or leave full screen.
  EXPECT_FALSE(world.Menu().PendingFullScreen());
  world.Click(600, 560);
  EXPECT_TRUE(world.Display().entered.empty());
  EXPECT_EQ(world.Display().leaveCount, 0);
}

TEST_F(SettingsOverlay, FontArrowsWrapAndOkStoresTheFaceShown) {
  // The face is saved before opening, because the overlay takes its settings from the file.
  settings().SetFontName("FaceB");
  settings().Save();
  SystemMenuConfig& menu = world.Open();
  EXPECT_EQ(menu.ShownFace(), "FaceB");
  // y 420 is the previous arrow and y 450 the next one. From FaceB the steps go back to FaceA,
  // wrap to FaceC, wrap forward to FaceA, and go on through FaceB to FaceC.
  const struct {
    int x, y;
    const char* face;
  } steps[] = {{220, 420, "FaceA"}, {220, 420, "FaceC"}, {220, 450, "FaceA"}, {220, 450, "FaceB"}, {220, 450, "FaceC"}};
  for (const auto& s : steps) {
    world.Click(s.x, s.y);
    EXPECT_EQ(menu.ShownFace(), s.face);
  }
  // The name and the sample were drawn into their areas.
  int inked = 0;
  for (int y = 410; y < 474; ++y)
    for (int x = 32; x < 210; ++x) inked += !Near(world.CanvasAt(x, y), menus_test::kBaseColour);
  EXPECT_GT(inked, 100);
  world.Click(600, 560);
  EXPECT_EQ(world.FileSettings()->GetFontName(), "FaceC");
}

// Rows of the sample area with ink: its Latin line above, its Japanese line below.
struct SampleInk {
  // Each is a count of pixels that differ from the base picture.
  int latin = 0, japanese = 0;
};
SampleInk InkOfTheSample(const ConfigWorld& world) {
  SampleInk ink;
  // y 446 divides the two lines: rows 410 to 445 count as Latin and 446 to 473 as Japanese.
  for (int y = 410; y < 474; ++y)
    for (int x = 32; x < 210; ++x)
      if (!Near(world.CanvasAt(x, y), menus_test::kBaseColour)) ++(y < 446 ? ink.latin : ink.japanese);
  return ink;
}

// A fresh start stores the Windows face name, which is not installed here; the
// text is drawn with the proportional IPA gothic that name falls back to.
TEST(SettingsFonts, AFreshStartShowsTheFaceTheTextIsDrawnWithAndOkKeepsTheStoredName) {
  ConfigWorld world("", {"Droid Sans Fallback", "FaceA", "IPA Pゴシック"}, {"Droid Sans Fallback"});
  ASSERT_EQ(parameters->GetFontName(), "ＭＳ Ｐゴシック");
  SystemMenuConfig& menu = world.Open();
  EXPECT_EQ(menu.ShownFace(), "IPA Pゴシック");
  const SampleInk ink = InkOfTheSample(world);
  EXPECT_GT(ink.latin, 50);
  EXPECT_GT(ink.japanese, 50);
  world.Click(600, 560);
  // The arrows were not used, so OK leaves the stored name alone although another face is shown.
  // Storing the shown face would replace the name merely because the screen was opened.
  EXPECT_EQ(world.FileSettings()->GetFontName(), "ＭＳ Ｐゴシック");
  ASSERT_TRUE(world.FadeOut());
  // The arrows change it: the face then shown is stored.
  world.Open();
  world.Click(220, 450);
  EXPECT_EQ(world.Menu().ShownFace(), "FaceA");
  world.Click(600, 560);
  EXPECT_EQ(world.FileSettings()->GetFontName(), "FaceA");
}

TEST(SettingsFonts, OnlyFacesDrawingJapaneseAndLatinAreOffered) {
  ConfigWorld world("", {"Droid Sans Fallback", "FaceA", "KanaOnly", "FaceB"}, {"Droid Sans Fallback", "KanaOnly"});
  SystemMenuConfig& menu = world.Open();
  ASSERT_NE(fontList, nullptr);
  // Four faces are given and the two repeated in the last list are not offered. Four steps forward
  // then go round the remaining two twice, which shows that the others are not reached by wrapping
  // either.
  EXPECT_EQ(fontList->Count(), 2);
  std::vector<std::string> offered;
  for (int i = 0; i < 4; ++i) {
    world.Click(220, 450);
    offered.push_back(menu.ShownFace());
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"FaceA", "FaceB", "FaceA", "FaceB"}));
}

TEST(SettingsFonts, AStoredFaceNotInstalledShowsTheFaceItFallsBackToAndOkKeepsIt) {
  // The fallback depends on the stored name, not on what is installed: "Gone" shows the IPA gothic
  // although another gothic face is listed, and the mincho name gives the IPA mincho.
  const struct {
    std::vector<std::string> installed;
    const char* stored;
    const char* shown;  // what the IPA fonts give for the name
  } cases[] = {
      {{"FaceA", "ＭＳ Ｐゴシック"}, "Gone", "IPAゴシック"},
      {{"FaceA", "FaceB"}, "ＭＳ 明朝", "IPA明朝"},
      {{}, "SomeFace", "IPAゴシック"},
  };
  for (const auto& c : cases) {
    ConfigWorld world("", c.installed);
    parameters->SetFontName(c.stored);
    parameters->Save();
    SystemMenuConfig& menu = world.Open();
    EXPECT_EQ(menu.ShownFace(), c.shown) << c.stored;
    world.Click(600, 560);
    EXPECT_EQ(world.FileSettings()->GetFontName(), c.stored);
  }
}

TEST(SettingsFonts, FromAFaceNotListedTheArrowsGoToTheFirstOrTheLast) {
  // The world is built again for each arrow, so both start from a face that is not in the list.
  // The next arrow lands on the first face and the previous one on the last.
  for (const auto& [y, face] : {std::pair{450, "FaceA"}, std::pair{420, "FaceC"}}) {
    ConfigWorld world;
    parameters->SetFontName("Gone");
    parameters->Save();
    world.Open();
    world.Click(220, y);
    EXPECT_EQ(world.Menu().ShownFace(), face) << y;
  }
}

TEST(SettingsFonts, WithNoFontInstalledTheArrowsDoNothingAndOkKeepsTheName) {
  ConfigWorld world("", {});
  parameters->SetFontName("SomeFace");
  parameters->Save();
  SystemMenuConfig& menu = world.Open();
  // The face shown is noted, not spelled out, because what matters is that neither arrow changes
  // it when the list is empty.
  const std::string shown = menu.ShownFace();
  world.Click(220, 420);
  world.Click(220, 450);
  EXPECT_EQ(menu.ShownFace(), shown);
  world.Click(600, 560);
  EXPECT_EQ(world.FileSettings()->GetFontName(), "SomeFace");
}

// The face name's field is one line of (24, 350)-(256, 398): its ink lies in
// the first 24 rows (and the shadow's two), never on a second line.
TEST(SettingsFonts, AFaceNameIsFittedToOneLineOfItsField) {
  const struct {
    const char* face;
    bool reachesTheEnd;  // wide enough to fill the field once fitted
  } cases[] = {
      {"FaceA", false},
      {"Droid Sans Fallback", true},
      {"Extraordinarily Long Face Name Condensed Bold Italic", true},
      {"とても長い名前のフォントファミリーでございます", true},
  };
  for (const auto& c : cases) {
    ConfigWorld world("", {c.face});
    parameters->SetFontName(c.face);
    parameters->Save();
    world.Open();
    // The face is the sole one installed and also the stored one, so the overlay shows it under
    // its own name and the fitting is tested on exactly that text.
    ASSERT_EQ(world.Menu().ShownFace(), c.face);
    int inked = 0, below = 0, right = 0;
    // The scan reaches beyond the field on all four sides, so ink that spills over is counted too.
    // It stops at row 410, where the sample text begins.
    for (int y = 327; y < 410; ++y)
      for (int x = 14; x < 265; ++x) {
        if (Near(world.CanvasAt(x, y), menus_test::kBaseColour)) continue;
        ++inked;
        // One line of 24 rows from 350 plus two of shadow ends before 376, so ink from row 377 on
        // would belong to a second line.
        if (y >= 377) ++below;
        right = std::max(right, x);
      }
    EXPECT_GT(inked, 100) << c.face;
    EXPECT_EQ(below, 0) << c.face;
    EXPECT_LT(right, 256) << c.face;
    if (c.reachesTheEnd) {
      // A long name must be fitted to the width and still use it. Ink past 215 shows that it was
      // not shrunk or cut far more than needed.
      EXPECT_GT(right, 215) << c.face;
    }
  }
}

TEST(SettingsBadInput, OutOfRangeValuesInTheFileAreDrawnClamped) {
  ConfigWorld world;
  // The file is written before opening, since that is when it is read. -40 and 250 are outside 0
  // to 100, and 999999999999 does not fit in 32 bits.
  world.WriteSettingsFile("messageSpeedTBR\t-40\r\nvolumeBGM\t250\r\nvolumeSE\t999999999999\r\nplayMode\t7\r\n");
  SystemMenuConfig& menu = world.Open();
  EXPECT_EQ(parameters->GetMessageSpeedTBR(), 0);
  EXPECT_EQ(parameters->GetVolumeBGM(), 100);
  EXPECT_TRUE(Near(world.CanvasAt(26 + 6, 104), menus_test::kKnobColour));
  EXPECT_TRUE(Near(world.CanvasAt(550 + 214 + 6, 109), menus_test::kKnobColour));
  // The result of the oversized number is not fixed by this test; the knob is expected wherever
  // the value that was read puts it.
  EXPECT_TRUE(Near(world.CanvasAt(550 + SystemMenuConfig::PercentToPosition(parameters->GetVolumeSE()) + 6, 232), menus_test::kKnobColour));
  EXPECT_EQ(menu.State(), SystemMenuOverlay::kOpen);
}

TEST(SettingsBadInput, MissingPicturesAndClipsLeaveThemBlankOrSilentAndTheOverlayWorksOn) {
  // One file is missing at a time, each in a new world, so every case has to get through the same
  // clicks and a full fade-out.
  for (const char* missing : {"configBase.png", "knob.png", "checkmark.png", "circle.png", "BGMtest.wav"}) {
    ConfigWorld world(missing);
    if (std::string(missing) == "BGMtest.wav") {
      // A damaged clip as well as a missing one.
      std::ofstream(world.World().SystemFolder() + "/SEtest.wav") << "RIFF....WAVEfmt nonsense";
    }
    SystemMenuConfig& menu = world.Open();
    world.Click(680, 70);
    world.Click(680, 200);
    world.Click(VolumeX(107), 100);
    EXPECT_EQ(parameters->GetVolumeBGM(), 50) << missing;
    world.Click(400, 240);
    if (std::string(missing) == "configBase.png") {
      // With no base picture the canvas stays black there. The mask drops the top byte so that
      // just the colour is compared.
      EXPECT_TRUE(Near(menu.Canvas().GetPixel(400, 5) & 0xFFFFFF, 0));
    }
    world.Click(700, 560);
    EXPECT_TRUE(world.FadeOut()) << missing;
  }
  ConfigWorld world("BGMtest.wav");
  SystemMenuConfig& menu = world.Open();
  EXPECT_FALSE(menu.TestClip(0).IsLoaded());
  world.Click(680, 70);
  // A clip that did not load must give exact silence, so the level is compared with 0 and not with
  // a small bound.
  EXPECT_EQ(Rms(world.World().Sound().Render(4410)), 0);
}

TEST(SettingsBadInput, OkThatCannotWriteSaysSoKeepsTheOldFileAndTheChangesForThisRun) {
  ConfigWorld world;
  parameters->SetVolumeBGM(20);
  parameters->Save();
  const std::string before = ReadFile(world.SettingsFile());
  world.Open();
  world.Click(VolumeX(214), 100);
  {
    // The limit lasts for this block alone, so just the save made by OK runs into the 16 bytes.
    FileSizeLimit full(16);
    world.Click(600, 560);
  }
  auto& boxes = world.World().Platform().TestDialogs();
  ASSERT_EQ(boxes.shown.size(), 1u);
  // MB_ICONWARNING is made of two bits, one of which is the error icon's value. Comparing the
  // masked flags with the whole constant tells the two apart; a test for nonzero would not.
  EXPECT_EQ(boxes.shown[0].flags & MB_ICONWARNING, MB_ICONWARNING);
  EXPECT_EQ(ReadFile(world.SettingsFile()), before);
  EXPECT_EQ(parameters->GetVolumeBGM(), 100);
  // The scene is told of the changes even though the save failed, because they stay in force for
  // this run.
  EXPECT_EQ(world.Log(), (Log{"opened", "PropertyChanged", "SoundPropertyChanged"}));
}

TEST(SettingsLauncher, TheTitleMenusSystemButtonOpensTheSettingsAndComesBack) {
  ConfigWorld world;
  Scene* launcher = SceneMainMenu::MakeSuccessor(SceneMainMenu::TitleButton::kSystem);
  ASSERT_NE(dynamic_cast<SceneSystemConfig*>(launcher), nullptr);
  // The global holds the scene that is running, so the old one is deleted before the launcher
  // takes its place.
  delete currentScene;
  currentScene = launcher;
  EXPECT_TRUE(launcher->Init());
  ASSERT_NE(dynamic_cast<SystemMenuConfig*>(systemMenu), nullptr);
  auto* menu = static_cast<SystemMenuConfig*>(systemMenu);
  // A second Init while it is open makes no second overlay.
  EXPECT_TRUE(launcher->Init());
  EXPECT_EQ(systemMenu, menu);
  // The first Update comes before the clock is set and the second after it, which carries the
  // overlay through its opening.
  menu->Update();
  SetClock(SystemMenuClock, 64);
  menu->Update();
  // The value is changed in memory alone, so the Esc that follows has something to roll back; the
  // last check looks for that.
  parameters->SetVolumeVoice(3);
  EXPECT_TRUE(menu->OnKey(VK_ESCAPE, 0));
  int passes = 0;
  // The bound of five passes turns an overlay that never goes away into a failed check instead of
  // an endless loop.
  while (systemMenu != nullptr && passes < 5) {
    SetClock(SystemMenuClock, 64);
    SceneProc();
    ++passes;
    EXPECT_EQ(nextScene, nullptr) << "the successor waits for the pass after the overlay went";
  }
  ASSERT_EQ(systemMenu, nullptr);
  // The pass in which the overlay goes does not choose a successor, so one more is needed before
  // the main menu is set as the next scene.
  SceneProc();
  EXPECT_NE(dynamic_cast<SceneMainMenu*>(nextScene), nullptr);
  EXPECT_NE(parameters->GetVolumeVoice(), 3);
}

TEST(SettingsLauncher, OpenConfigMenuPutsTheSettingsOverTheStoryThroughTheHook) {
  ConfigWorld world;
  // The hooks must be installed first, since OpenConfigMenu reaches the settings overlay through
  // them. A second call while it is open returns false and leaves the log at a single "opened".
  InstallMenuHooks();
  EXPECT_TRUE(OpenConfigMenu());
  EXPECT_NE(dynamic_cast<SystemMenuConfig*>(systemMenu), nullptr);
  EXPECT_FALSE(OpenConfigMenu());
  EXPECT_EQ(world.Log(), (Log{"opened"}));
  // The hooks are globals that outlive this test, so they are cleared to keep later tests from
  // finding them installed.
  makeConfigMenu = nullptr;
  makeMainMenuScene = makeStoryMenuScene = makeExtraMenuScene = nullptr;
}

}  // namespace
