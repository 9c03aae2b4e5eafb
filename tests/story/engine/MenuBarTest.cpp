// The in-game menu bar, headless on the manual clock: growing out of its
// corner and shrinking back, its buttons lit and reporting what was pressed,
// the save prohibition, its sounds, its faces, missing pictures, and the
// engine that allows it only while it waits for the player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "platform/headless/HeadlessWindow.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/MainWindow.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "story/engine/GameMenu.h"
#include "story/engine/ScriptEngine.h"
#include "story/message/MessagePanel.h"
#include "tests/runtime/text/SyntheticGlyphSource.h"
#include "tests/story/EngineScreenTest.h"
#include "tests/story/StoryFixture.h"
#include "tests/story/message/PanelFixture.h"
#include "tests/support/SoundTestSupport.h"

namespace {


// The pictures' sizes and where the bar's corner puts them.
constexpr int kBackW = 180, kBackH = 160;
constexpr int kBx = GameMenu::kCornerRight - kBackW, kBy = GameMenu::kCornerBottom - kBackH;
constexpr int kButtonW = 20, kButtonH = 12;
struct Place {
  int x, y;
};
// Button index -> its top-left corner on the screen.
constexpr Place kPlaces[] = {{kBx + 23, kBy + 41}, {kBx + 100, kBy + 22}, {kBx + 112, kBy + 97},
                             {kBx + 72, kBy + 127}, {kBx + 27, kBy + 101}};
Place Centre(int i) { return {kPlaces[i].x + kButtonW / 2, kPlaces[i].y + kButtonH / 2}; }
constexpr Place kCorner{780, 590};
// Inside the keep-open area, on no button.
constexpr Place kBarGround{kBx + 30, kBy + 80};

std::vector<uint8_t> Wave() {
  const uint32_t frames = 441, dataSize = frames * 2;
  std::vector<uint8_t> v(44 + dataSize);
  auto put = [&](size_t at, uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
  };
  std::memcpy(&v[0], "RIFF", 4);
  put(4, 36 + dataSize, 4);
  std::memcpy(&v[8], "WAVEfmt ", 8);
  put(16, 16, 4);
  put(20, 1, 2);
  put(22, 1, 2);
  put(24, 44100, 4);
  put(28, 44100 * 2, 4);
  put(32, 2, 2);
  put(34, 16, 2);
  std::memcpy(&v[36], "data", 4);
  put(40, dataSize, 4);
  for (uint32_t i = 0; i < frames; ++i) put(44 + 2 * i, static_cast<uint16_t>(int16_t(8000 * std::sin(i * 0.07))), 2);
  return v;
}

class MenuBarTest : public EngineScreenTest {
 protected:
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    SetUpScreen();
    settings->SetMessageSpeedTBR(50);
    settings->SetMessageSpeedRead(50);
    settings->SetPlayMode(false);
    settings->SetMuteSE(false);
    savedStory_ = storyVariables;
    storyVariables = &local;
    SetClock(menuBarClock, 0);
    Pictures();
  }
  void TearDown() override {
    storyVariables = savedStory_;
    TearDownScreen();
    ScriptArchiveTest::TearDown();
  }
  // Archive 4: the panel's pictures, the bar's (each of one colour) and its
  // two sounds. A name in missing is left out; the auto face may differ in size.
  void Pictures(std::set<std::string> missing = {}, int autoW = kBackW, int autoH = kBackH) {
    const std::filesystem::path scratch = dir.File("scratch.png");
    std::map<std::string, std::vector<uint8_t>> files;
    for (const PazWriterEntry& entry : panel_fixture::PanelPictures(scratch)) files[entry.name] = entry.data;
    CImage p;
    auto add = [&](const char* name, int w, int h, uint32_t colour) {
      if (missing.count(name)) return;
      panel_fixture::Flat(p, w, h, colour, 255, colour);
      files[name] = panel_fixture::PngBytes(p, scratch);
    };
    add("gameMenuBack.png", kBackW, kBackH, kBackColour);
    add("gameMenuBackAuto.png", autoW, autoH, kAutoColour);
    const char* buttons[] = {"gameMenuSkip.png", "gameMenuAuto.png", "gameMenuQSave.png",
                             "gameMenuSystem.png", "gameMenuLoad.png", "gameMenuSave.png"};
    for (uint32_t i = 0; i < 6; ++i) add(buttons[i], kButtonW, kButtonH, 0x101010 * (i + 1));
    files["cursor.wav"] = Wave();
    files["click.wav"] = Wave();
    Entries(4, ArchiveName(4), files);
  }
  std::unique_ptr<ScriptEngine> Start(const std::string& script = ".panel 1 255\n.message 1 * * 一\n.wait 1000\n") {
    Scripts({{"test.sc", script}});
    auto e = std::make_unique<ScriptEngine>(&global, &local, nullptr, &gui, true);
    EXPECT_TRUE(e->LoadScript("test.sc"));
    return e;
  }
  // Drives the bar alone: n updates, one tick apart.
  void Updates(GameMenu& bar, int n) {
    for (int i = 0; i < n; ++i) {
      timer.Advance(10);
      bar.Update();
    }
  }
  // Allowed, the mouse in the corner, grown to full size.
  void OpenBar(GameMenu& bar) {
    bar.SetVisible(true, false);
    bar.OnMouse(kCorner.x, kCorner.y, false);
    Updates(bar, 40);
    ASSERT_EQ(bar.GetState(), GameMenu::kOpen);
  }
  void Move(GameMenu& bar, Place p) { bar.OnMouse(p.x, p.y, false); }
  bool Press(GameMenu& bar, Place p) { return bar.OnMouse(p.x, p.y, true); }
  bool Release(GameMenu& bar, Place p) { return bar.OnMouse(p.x, p.y, false, true); }

  static constexpr uint32_t kBackColour = 0x204060, kAutoColour = 0x602040;
  sound_test::SoundWorld sound;

 private:
  VariableStore* savedStory_ = nullptr;
};

// A background of 180 x 160 grows by ten pixels a tick from the corner,
// fading to 200 and turning opaque when whole, then the buttons fade in to
// 165; it shrinks by twenty a tick and is gone after nine.
TEST_F(MenuBarTest, TheBarGrowsFromItsCornerAndShrinksBack) {
  auto e = Start();
  GameMenu& bar = e->GetGameMenu();
  ASSERT_TRUE(bar.IsReady());
  ASSERT_EQ(bar.GetState(), GameMenu::kHidden);
  const Layer* barLayer = bar.GetBarLayer();
  EXPECT_EQ(barLayer->priority, GameMenu::kBarPriority);
  EXPECT_FALSE(barLayer->shown);

  // Not allowed: the corner only asks the engine to finish typing.
  Move(bar, kCorner);
  EXPECT_EQ(bar.GetState(), GameMenu::kHidden);
  EXPECT_TRUE(e->Requests().FinishTypingAsked());
  EXPECT_TRUE(Logged("ScriptEngine::OnGameMenuOpenRequest() is called."));

  bar.SetVisible(true, false);
  Move(bar, {700, 500});  // inside the keep-open area, but not the corner
  EXPECT_EQ(bar.GetState(), GameMenu::kHidden);
  e->setPlayMode(PlayMode::kAuto);
  Move(bar, kCorner);
  EXPECT_EQ(bar.GetState(), GameMenu::kOpening);
  EXPECT_EQ(e->GetPlayMode(), PlayMode::kNormal);  // opening ends auto mode
  EXPECT_FALSE(e->Requests().FinishTypingAsked());
  EXPECT_TRUE(bar.IsCursorSoundPlaying());

  Updates(bar, 9);
  EXPECT_EQ(bar.GetShownWidth(), 90);
  EXPECT_EQ(bar.GetShownHeight(), 90);
  EXPECT_EQ(barLayer->alpha, 100);
  EXPECT_EQ(barLayer->position.x, GameMenu::kCornerRight - 90);
  EXPECT_EQ(barLayer->position.y, GameMenu::kCornerBottom - 90);
  EXPECT_EQ(barLayer->sourceRect.right, 90);
  EXPECT_TRUE(barLayer->shown);
  EXPECT_EQ(barLayer->Picture()->GetPixel(45, 45) & 0xFFFFFF, kBackColour);  // stretched into the work picture
  Updates(bar, 8);
  EXPECT_EQ(bar.GetState(), GameMenu::kOpening);  // 170 x 160 after 17 ticks
  EXPECT_EQ(barLayer->alpha, 200 * 170 / 180);
  Updates(bar, 1);
  ASSERT_EQ(bar.GetState(), GameMenu::kOpen);
  EXPECT_EQ(barLayer->alpha, 255);
  EXPECT_EQ(barLayer->position.x, kBx);
  EXPECT_EQ(barLayer->position.y, kBy);
  for (int i = 0; i < GameMenu::kButtonCount; ++i) {
    const Layer* layer = bar.GetButton(i)->GetLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->shown);
    EXPECT_EQ(layer->position.x, kPlaces[i].x) << i;
    EXPECT_EQ(layer->position.y, kPlaces[i].y) << i;
    EXPECT_EQ(layer->alpha, 0);
  }
  EXPECT_FALSE(bar.GetAutoButton().GetLayer()->shown);  // the other face
  Updates(bar, 200);
  EXPECT_EQ(bar.GetButton(2)->GetLayer()->alpha, GameMenuButton::kRestAlpha);

  // Leaving the keep-open area closes it.
  Move(bar, {300, 300});
  EXPECT_EQ(bar.GetState(), GameMenu::kClosing);
  for (int i = 0; i < GameMenu::kButtonCount; ++i) EXPECT_FALSE(bar.GetButton(i)->GetLayer()->shown);
  Updates(bar, 8);
  EXPECT_EQ(bar.GetState(), GameMenu::kClosing);
  EXPECT_EQ(bar.GetShownWidth(), 20);
  EXPECT_EQ(bar.GetShownHeight(), 1);
  Updates(bar, 1);
  EXPECT_EQ(bar.GetState(), GameMenu::kHidden);
  EXPECT_FALSE(barLayer->shown);
}

// A button under the mouse is drawn one and a half times as large about its
// centre, above the others, and brightens to full opacity; leaving it puts
// it back. A button hidden while lit comes back at rest.
TEST_F(MenuBarTest, AButtonUnderTheMouseIsLit) {
  auto e = Start();
  GameMenu& bar = e->GetGameMenu();
  OpenBar(bar);
  const GameMenuButton& save = *bar.GetButton(GameMenu::kSave);
  const Layer* layer = save.GetLayer();
  Move(bar, Centre(GameMenu::kSave));
  EXPECT_TRUE(save.IsHover());
  EXPECT_EQ(layer->priority, GameMenuButton::kHoverPriority);
  EXPECT_EQ(layer->Picture()->Width(), 30);
  EXPECT_EQ(layer->Picture()->Height(), 18);
  EXPECT_EQ(layer->position.x, kPlaces[GameMenu::kSave].x - 5);
  EXPECT_EQ(layer->position.y, kPlaces[GameMenu::kSave].y - 3);
  Updates(bar, 300);
  EXPECT_EQ(layer->alpha, GameMenuButton::kLitAlpha);
  EXPECT_EQ(bar.GetButton(GameMenu::kLoad)->GetLayer()->alpha, GameMenuButton::kRestAlpha);
  Move(bar, kBarGround);
  EXPECT_FALSE(save.IsHover());
  EXPECT_EQ(layer->priority, GameMenuButton::kPriority);
  EXPECT_EQ(layer->Picture()->Width(), kButtonW);
  EXPECT_EQ(layer->position.x, kPlaces[GameMenu::kSave].x);
  Updates(bar, 10);
  EXPECT_EQ(layer->alpha, 245);  // back toward rest, one step a pass

  Move(bar, Centre(GameMenu::kSave));
  bar.SetVisible(false, true);  // a shake hides the bar at once
  EXPECT_EQ(bar.GetState(), GameMenu::kHidden);
  EXPECT_FALSE(layer->shown);
  OpenBar(bar);
  EXPECT_FALSE(save.IsHover());
  EXPECT_EQ(layer->Picture()->Width(), kButtonW);
  EXPECT_EQ(layer->priority, GameMenuButton::kPriority);
  EXPECT_EQ(layer->position.x, kPlaces[GameMenu::kSave].x);
}

// A click is a press and a release on the buttons of one opening of the bar,
// and reports the button pressed. Moves never click, nor does a press made
// before the bar last closed.
TEST_F(MenuBarTest, OnlyAPressAndAReleaseOnTheOpenBarClick) {
  struct Step {
    char kind;  // 'm' move, 'p' press, 'r' release, 'c' close and open again
    int button;  // -1: the bar's ground
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int reported;  // -1: none
  };
  const Case cases[] = {
      {"press and release on one button", {{'p', 2}, {'r', 2}}, 2},
      {"released over another", {{'p', 0}, {'m', 4}, {'r', 4}}, 0},
      {"a press followed by a move", {{'p', 2}, {'m', 3}, {'m', 2}}, -1},
      {"pressed on the ground", {{'p', -1}, {'r', 2}}, -1},
      {"a press before the bar reopened", {{'p', 2}, {'c', 0}, {'m', 2}, {'r', 2}}, -1},
      {"released off the buttons, then moved over one", {{'p', 2}, {'r', -1}, {'m', 2}}, -1},
  };
  for (const Case& c : cases) {
    auto e = Start();
    GameMenu& bar = e->GetGameMenu();
    OpenBar(bar);
    log.Clear();
    for (const Step& s : c.steps) {
      const Place at = s.button < 0 ? kBarGround : Centre(s.button);
      switch (s.kind) {
        case 'm': Move(bar, at); break;
        case 'p': Press(bar, at); break;
        case 'r': Release(bar, at); break;
        case 'c':
          Move(bar, {300, 300});
          Updates(bar, 20);
          OpenBar(bar);
          break;
      }
    }
    int reported = -1;
    for (int code = 0; code < GameMenu::kButtonCount; ++code)
      if (Logged(std::to_string(code) + " clicked\n")) reported = code;
    EXPECT_EQ(reported, c.reported) << c.what;
    EXPECT_EQ(bar.GetState(), c.reported >= 0 ? GameMenu::kClosing : GameMenu::kOpen) << c.what;
    EXPECT_EQ(bar.IsClickSoundPlaying(), c.reported >= 0) << c.what;
  }
}

// The engine side: a click on a button is not the story's, a click on the
// bar's ground is; the first button's code starts auto or skip mode by the
// "playMode" setting, which also picks the face the bar opens with.
TEST_F(MenuBarTest, ButtonsReportToTheEngineAndTheFaceFollowsPlayMode) {
  for (const bool autoFace : {false, true}) {
    settings->SetPlayMode(autoFace);
    auto e = Start();
    ASSERT_GE(RunTo(*e, SEST_WAITCLICK), 0);
    Pass(*e);
    GameMenu& bar = e->GetGameMenu();
    e->OnMouseMove(kCorner.x, kCorner.y);
    for (int i = 0; i < 30 && bar.GetState() != GameMenu::kOpen; ++i) Pass(*e);
    ASSERT_EQ(bar.GetState(), GameMenu::kOpen);
    EXPECT_EQ(bar.GetButton(0), autoFace ? &bar.GetAutoButton() : &bar.GetSkipButton());
    EXPECT_TRUE(bar.GetButton(0)->GetLayer()->shown);
    EXPECT_FALSE((autoFace ? bar.GetSkipButton() : bar.GetAutoButton()).GetLayer()->shown);
    EXPECT_EQ(bar.GetBarLayer()->Picture()->GetPixel(90, 80) & 0xFFFFFF, autoFace ? kAutoColour : kBackColour);

    // The ground of the bar: the click reaches the story.
    e->OnMouseAction(kBarGround.x, kBarGround.y, 1);
    EXPECT_TRUE(e->Requests().Clicked());
    e->OnMouseAction(kBarGround.x, kBarGround.y, 0);
    EXPECT_EQ(bar.GetState(), GameMenu::kOpen);
    // The click ends the wait; the story runs on and the bar closes.
    ASSERT_GE(RunTo(*e, SEST_WAIT), 0);
    EXPECT_EQ(bar.GetState(), GameMenu::kClosing);
    for (int i = 0; i < 20; ++i) Pass(*e);
    EXPECT_EQ(bar.GetState(), GameMenu::kHidden);

    // While the story waits on ".wait" the bar may not open.
    e->OnMouseMove(kCorner.x, kCorner.y);
    Pass(*e);
    EXPECT_EQ(bar.GetState(), GameMenu::kHidden);
  }
  settings->SetPlayMode(true);
  auto e = Start();
  ASSERT_GE(RunTo(*e, SEST_WAITCLICK), 0);
  Pass(*e);
  GameMenu& bar = e->GetGameMenu();
  e->OnMouseMove(kCorner.x, kCorner.y);
  for (int i = 0; i < 30; ++i) Pass(*e);
  const Place first = Centre(GameMenu::kAutoOrSkip);
  e->OnMouseAction(first.x, first.y, 1);
  e->OnMouseAction(first.x, first.y, 0);
  EXPECT_FALSE(e->Requests().Clicked());  // the button's, not the story's
  EXPECT_EQ(e->GetPlayMode(), PlayMode::kAuto);
  EXPECT_EQ(bar.GetState(), GameMenu::kClosing);
  EXPECT_EQ(e->GetState(), SEST_WAITCLICK);
}

// A shake takes a snapshot of the screen and shakes it: a bar open or
// closing at that moment is hidden at once, never frozen into the picture.
TEST_F(MenuBarTest, AShakeHidesAnOpenOrClosingBarAtOnce) {
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "open");
    auto e = Start();
    ASSERT_GE(RunTo(*e, SEST_WAITCLICK), 0);
    Pass(*e);
    GameMenu& bar = e->GetGameMenu();
    e->OnMouseMove(kCorner.x, kCorner.y);
    for (int i = 0; i < 30; ++i) Pass(*e);
    ASSERT_EQ(bar.GetState(), GameMenu::kOpen);
    if (closing) {
      bar.SetVisible(false, false);
      ASSERT_EQ(bar.GetState(), GameMenu::kClosing);
    }
    e->cmdif_ShakeScreen("H", 8, 100);
    EXPECT_EQ(bar.GetState(), GameMenu::kHidden);
  }
}

// While saving is forbidden the quick-save, load and save buttons take a
// click without doing anything and the bar stays open; the others work.
TEST_F(MenuBarTest, TheSaveProhibitionSwallowsTheSavingButtons) {
  const struct {
    int button;
    bool works;
  } cases[] = {{GameMenu::kQuickSave, false}, {GameMenu::kLoad, false}, {GameMenu::kSave, false},
               {GameMenu::kAutoOrSkip, true}, {GameMenu::kSettings, true}};
  for (const auto& c : cases) {
    local.Insert("prohibitSaveLoad", "0");
    auto e = Start();
    GameMenu& bar = e->GetGameMenu();
    OpenBar(bar);
    log.Clear();
    const Place at = Centre(c.button);
    Move(bar, at);
    EXPECT_EQ(bar.GetButton(c.button)->IsHover(), c.works) << c.button;
    EXPECT_TRUE(Press(bar, at));
    EXPECT_TRUE(Release(bar, at));
    EXPECT_EQ(Logged(std::to_string(c.button) + " clicked\n"), c.works) << c.button;
    EXPECT_EQ(bar.GetState(), c.works ? GameMenu::kClosing : GameMenu::kOpen) << c.button;
    // Allowed again: the next opening takes the click.
    local.Remove("prohibitSaveLoad");
    Move(bar, {300, 300});
    Updates(bar, 20);
    OpenBar(bar);
    Press(bar, at);
    Release(bar, at);
    EXPECT_TRUE(Logged(std::to_string(c.button) + " clicked\n")) << c.button;
  }
}

TEST_F(MenuBarTest, MutedEffectsMakeTheBarSilent) {
  settings->SetMuteSE(true);
  auto e = Start();
  GameMenu& bar = e->GetGameMenu();
  OpenBar(bar);
  EXPECT_FALSE(bar.IsCursorSoundPlaying());
  Press(bar, Centre(GameMenu::kSettings));
  Release(bar, Centre(GameMenu::kSettings));
  EXPECT_TRUE(Logged("2 clicked\n"));
  EXPECT_FALSE(bar.IsClickSoundPlaying());
}

// Missing backgrounds leave the bar without a ground but never divide by
// their width; a missing button is never hit.
TEST_F(MenuBarTest, MissingPicturesLeaveThosePartsOut) {
  {
    Pictures({"gameMenuBack.png", "gameMenuBackAuto.png"});
    auto e = Start();
    GameMenu& bar = e->GetGameMenu();
    ASSERT_TRUE(bar.IsReady());
    bar.SetVisible(true, false);
    Move(bar, kCorner);
    Updates(bar, 1);
    EXPECT_EQ(bar.GetState(), GameMenu::kOpen);
    EXPECT_FALSE(bar.GetBarLayer()->shown);
    EXPECT_TRUE(bar.GetButton(GameMenu::kSave)->GetLayer()->shown);
    Move(bar, {300, 300});
    Updates(bar, 1);
    EXPECT_EQ(bar.GetState(), GameMenu::kHidden);
    EXPECT_TRUE(Logged("gameMenuBack.png : load failed."));
  }
  Pictures({"gameMenuLoad.png"});
  auto e = Start();
  GameMenu& bar = e->GetGameMenu();
  OpenBar(bar);
  const GameMenuButton& load = *bar.GetButton(GameMenu::kLoad);
  EXPECT_EQ(load.GetLayer(), nullptr);
  EXPECT_FALSE(load.IsEnabled());
  log.Clear();
  EXPECT_FALSE(Press(bar, Centre(GameMenu::kLoad)));
  EXPECT_FALSE(Release(bar, Centre(GameMenu::kLoad)));
  EXPECT_FALSE(Logged("3 clicked\n"));
  EXPECT_EQ(bar.GetState(), GameMenu::kOpen);
}

// The faces may differ in size: the work picture holds the larger, and each
// face grows and shrinks by its own size.
TEST_F(MenuBarTest, TheWorkPictureHoldsTheLargerFace) {
  Pictures({}, 200, 150);
  settings->SetPlayMode(true);
  auto e = Start();
  GameMenu& bar = e->GetGameMenu();
  EXPECT_EQ(bar.GetWork().Width(), 200);
  EXPECT_EQ(bar.GetWork().Height(), 160);
  bar.SetVisible(true, false);
  Move(bar, kCorner);
  Updates(bar, 19);
  EXPECT_EQ(bar.GetState(), GameMenu::kOpening);
  EXPECT_EQ(bar.GetShownWidth(), 190);
  EXPECT_EQ(bar.GetShownHeight(), 150);
  EXPECT_EQ(bar.GetBarLayer()->Picture()->GetPixel(189, 149) & 0xFFFFFF, kAutoColour);
  Updates(bar, 1);
  ASSERT_EQ(bar.GetState(), GameMenu::kOpen);
  EXPECT_EQ(bar.GetBarLayer()->position.x, GameMenu::kCornerRight - 200);
  EXPECT_EQ(bar.GetBarLayer()->position.y, GameMenu::kCornerBottom - 150);
  Move(bar, {300, 300});
  const RECT& whole = bar.GetBarLayer()->sourceRect;
  EXPECT_EQ(whole.right, 200);
  EXPECT_EQ(whole.bottom, 150);
  Updates(bar, 9);
  EXPECT_EQ(bar.GetShownWidth(), 20);
  EXPECT_EQ(bar.GetShownHeight(), 1);
  Updates(bar, 1);
  EXPECT_EQ(bar.GetState(), GameMenu::kHidden);
}

// Typing when the mouse reaches the corner: the text completes at once, and
// the next move in the corner opens the bar at the click wait. A new stage
// closes the bar; the story hidden for a card game hides it at once.
TEST_F(MenuBarTest, TheEngineLetsTheBarOpenOnlyWhileItWaits) {
  auto e = Start(".panel 1 255\n.message 1 * * 一二三四五六七八九\n.wait 1000\n");
  ASSERT_GE(RunTo(*e, SEST_TYPING), 0);
  GameMenu& bar = e->GetGameMenu();
  Pass(*e);
  e->OnMouseMove(kCorner.x, kCorner.y);
  EXPECT_EQ(bar.GetState(), GameMenu::kHidden);
  EXPECT_LE(RunTo(*e, SEST_WAITCLICK, 5), 3);  // not 90 ticks of typing
  e->OnMouseMove(kCorner.x + 1, kCorner.y);
  EXPECT_EQ(bar.GetState(), GameMenu::kOpening);
  for (int i = 0; i < 30; ++i) Pass(*e);
  ASSERT_EQ(bar.GetState(), GameMenu::kOpen);
  ASSERT_TRUE(bar.GetBarLayer()->shown);

  e->SetPagesVisible(false);
  EXPECT_EQ(bar.GetState(), GameMenu::kHidden);
  EXPECT_FALSE(bar.GetBarLayer()->shown);
  e->SetPagesVisible(true);
  e->OnMouseMove(kCorner.x, kCorner.y);
  for (int i = 0; i < 30; ++i) Pass(*e);
  ASSERT_EQ(bar.GetState(), GameMenu::kOpen);
  e->ApplyStage(false);
  EXPECT_EQ(bar.GetState(), GameMenu::kClosing);

  // Without the full game there is no bar, and the corner does nothing.
  ScriptEngine plain(&global, &local, nullptr, nullptr, false);
  EXPECT_FALSE(plain.GetGameMenu().IsReady());
  EXPECT_FALSE(plain.GetGameMenu().OnMouse(kCorner.x, kCorner.y, true));
  plain.GetGameMenu().Update();
  EXPECT_EQ(plain.GetGameMenu().GetState(), GameMenu::kHidden);
}

}  // namespace
