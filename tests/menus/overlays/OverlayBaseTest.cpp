// The shared overlay behaviour on a manual SystemMenuClock, through the scene
// driver and the window procedure: the fades, input swallowed while fading,
// the right button's way, the click rule and the region redraw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/overlays/SystemMenuOverlay.h"
#include "platform/FrameSize.h"
#include "platform/headless/HeadlessPopupMenus.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/LayerList.h"
#include "runtime/frame/PopupMenuLayout.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/menus/TitleMenuWorld.h"

namespace {

using Events = std::vector<std::string>;

// Writes to the same log as the overlay, so a test can check the order of events between the two
// and not just that they happened. The log is held by reference and must outlive the scene.
struct LoggingScene : Scene {
  explicit LoggingScene(Events& log) : log(log) {}
  bool Exec() override {
    log.push_back("scene.Exec");
    return true;
  }
  void OnMouseAction(int x, int y, int button, bool) override {
    log.push_back("scene.mouse " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(button));
  }
  bool OnKeyDown(int key, LPARAM) override {
    log.push_back("scene.keydown " + std::to_string(key));
    return true;
  }
  bool OnKeyUp(int key, LPARAM) override {
    log.push_back("scene.keyup " + std::to_string(key));
    return true;
  }
  bool OnRButtonClicked() override {
    log.push_back("scene.rclick");
    // True means the scene has used up the click, and the overlay then never acts on it.
    return takesRightClick;
  }
  void OnMouseWheel(int, int, int delta) override { log.push_back("scene.wheel " + std::to_string(delta)); }
  bool OnMButtonClicked() override {
    log.push_back("scene.mclick");
    return true;
  }
  void OnPopupMenuSelected(const std::string& keyword) override { log.push_back("scene.popup " + keyword); }
  void OnSystemMenuOpened() override { log.push_back("scene.opened"); }
  void OnSystemMenuClosed() override { log.push_back("scene.closed"); }
  Events& log;
  bool takesRightClick = false;
};

// Items 1 and 2 are the left and right halves of the band y 100..200; Enter
// performs item 1 and closes.
class ProbeOverlay : public SystemMenuOverlay {
 public:
  // The plain background colour is what the redraw test compares pixels with, so a change here
  // must be made there too.
  explicit ProbeOverlay(Events& log) : log_(log) {
    CImage background(kFrameWidth, kFrameHeight, 32);
    background.FillRect(nullptr, RGB(10, 20, 30), 255);
    BuildCanvas(background);
    AddLayer();
    mark_.Create(4, 4, 32);
    mark_.FillRect(nullptr, RGB(255, 0, 0), 255);
  }
  // LeaveScene runs before the entry is written, so "scene.closed" comes first and the layer is
  // already out of the list. Find returns Count for a layer it does not hold, which is logged as
  // "gone".
  ~ProbeOverlay() override {
    LeaveScene();
    log_.push_back(std::string("overlay.deleted, layer ") + (layerList->Find(&layer_) == layerList->Count() ? "gone" : "kept"));
  }
  // Restoring the whole group first wipes a mark left elsewhere in it; drawing alone would leave
  // both visible.
  void ShowMark(const RECT& group, int x) {
    RestoreRegion(&group);
    DrawMark(mark_, x, group.top);
  }
  void Redraw(const RECT* region) { RestoreRegion(region); }
  void CloseNow() { Close(); }

 protected:
  // Item 0 stands for no item. At y 150, x 50 gives 1, x 150 gives 2 and x 500 gives 0; the far
  // edges, x 200 and y 200, lie outside. ClickRule alone decides whether the event presses,
  // performs or cancels.
  bool OpenMouseAction(int x, int y, int button, bool) override {
    int item = 0;
    if (y >= 100 && y < 200 && x >= 0 && x < 200) item = x < 100 ? 1 : 2;
    return ClickRule(item, button);
  }
  bool OpenKey(int key, LPARAM) override {
    if (key != 13) return false;
    mouseAction(1);
    Close();
    return true;
  }
  void CancelWork() override { log_.push_back("overlay.cancelWork"); }
  void mouseAction(int item) override { log_.push_back("overlay.item " + std::to_string(item)); }
  void PressStarted(int item) override { log_.push_back("overlay.press " + std::to_string(item)); }

 private:
  Events& log_;
  CImage mark_;
};

class OverlayBaseTest : public ::testing::Test {
 protected:
  // The scene must be current before the overlay is built, because the overlay's constructor
  // reports to it.
  void SetUp() override {
    world.Platform().TestWindow().Create("class", "title", kFrameWidth, kFrameHeight);
    mainWindow = world.Platform().window.get();
    windowActive = true;
    scene = new LoggingScene(log);
    currentScene = scene;
    overlay = new ProbeOverlay(log);
    systemMenu = overlay;
    // Sets the construction events aside, so each test starts with an empty log.
    opened = Take();
    // A stale time, long past a whole fade: a fade-in that failed to restart the clock would be
    // opaque at once.
    SetClock(SystemMenuClock, 500);
  }
  // The reset runs while log still exists, since an overlay's destructor writes to it.
  void TearDown() override {
    ResetSceneDriver();
    windowActive = false;
    mainWindow = nullptr;
  }
  // Empties the log as it reads it, so each check covers only what happened since the last one.
  Events Take() { return std::exchange(log, {}); }
  // Calls the window procedure directly: the message is handled before this returns, and no driver
  // pass runs.
  void Send(UINT message, WPARAM w = 0, LPARAM l = 0) { MainWndProc(mainWindow, message, w, l); }
  // Passes of the scene driver with the clock set before each.
  void PassAt(uint32_t tick) {
    // In the first pass of a fade this value is discarded, as the clock restarts from 0; only
    // later passes move the opacity.
    SetClock(SystemMenuClock, tick);
    SceneProc();
  }
  // The first pass restarts the clock and the second ends the fade. A failed ASSERT leaves only
  // this helper, not the calling test.
  void OpenFully() {
    PassAt(0);
    PassAt(64);
    ASSERT_EQ(overlay->State(), SystemMenuOverlay::kOpen);
    Take();
  }

  menus_test::TitleMenuWorld world;
  Events log;
  Events opened;
  LoggingScene* scene = nullptr;
  ProbeOverlay* overlay = nullptr;
};

TEST_F(OverlayBaseTest, ConstructionTellsTheSceneAndAddsAnInvisibleLayerAboveEverything) {
  EXPECT_EQ(opened, (Events{"scene.opened"}));
  EXPECT_TRUE(overlay->IsLayerAdded());
  EXPECT_EQ(overlay->OverlayLayer().priority, 90000);
  EXPECT_EQ(overlay->Opacity(), 0);
  EXPECT_EQ(overlay->State(), SystemMenuOverlay::kFadingIn);
  EXPECT_EQ(layerList->At(layerList->Count() - 1), &overlay->OverlayLayer());
}

TEST_F(OverlayBaseTest, FadeInRestartsTheClockThenReachesOpaqueAtTick64) {
  SceneProc();  // the restart pass: the clock set long ago counts for nothing
  EXPECT_EQ(SystemMenuClock.load(), 0u);
  EXPECT_EQ(overlay->Opacity(), 0);
  // Opacity grows by 4 a tick: 32 gives 128, 63 gives 252, and 64 would give 256, which is held at
  // 255 and opens the overlay. States 0 and 1 are kFadingIn and kOpen.
  const struct {
    uint32_t tick;
    int opacity;
    int state;
  } steps[] = {{1, 4, 0}, {32, 128, 0}, {63, 252, 0}, {64, 255, 1}};
  for (const auto& s : steps) {
    PassAt(s.tick);
    EXPECT_EQ(overlay->Opacity(), s.opacity) << s.tick;
    EXPECT_EQ(overlay->State(), s.state) << s.tick;
  }
  // Open: the clock no longer matters.
  PassAt(3);
  // Were the fade still running, tick 3 would give 12.
  EXPECT_EQ(overlay->Opacity(), 255);
}

TEST_F(OverlayBaseTest, FadeOutIsDeletedInThePassItReachesZeroAfterTheScenesExec) {
  OpenFully();
  overlay->CloseNow();
  // Tick 200 would finish the fade if it counted, yet the opacity is still 255 after this pass.
  PassAt(200);  // restart pass
  EXPECT_EQ(SystemMenuClock.load(), 0u);
  EXPECT_EQ(overlay->Opacity(), 255);
  PassAt(63);
  // 255 less 63 times 4.
  EXPECT_EQ(overlay->Opacity(), 3);
  EXPECT_EQ(systemMenu, overlay);
  Take();
  PassAt(64);
  EXPECT_EQ(systemMenu, nullptr);
  // The fixture's overlay pointer dangles from here on.
  EXPECT_EQ(Take(), (Events{"scene.Exec", "scene.closed", "overlay.deleted, layer gone"}));
}

TEST_F(OverlayBaseTest, ClicksDuringEitherFadeDoNothingAndNeverReachTheScene) {
  PassAt(0);
  Take();
  // Only the clock is set and no pass follows, so the opacity of 40 (10 times 4) can come only
  // from the two mouse messages.
  SetClock(SystemMenuClock, 10);
  Send(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 150));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(50, 150));
  EXPECT_TRUE(Take().empty());
  // Each swallowed event steps the fade.
  EXPECT_EQ(overlay->Opacity(), 40);
  PassAt(64);
  overlay->CloseNow();
  PassAt(0);
  Send(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 150));
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(50, 150));
  // Both entries come from the passes at 64 and 0; neither mouse message adds one.
  EXPECT_EQ(Take(), (Events{"scene.Exec", "scene.Exec"}));
  EXPECT_EQ(overlay->State(), SystemMenuOverlay::kFadingOut);
}

TEST_F(OverlayBaseTest, ClickRuleActsOnTheFirstEventWithoutPressOverThePressedItem) {
  OpenFully();
  struct Event {
    UINT message;
    int x;
  };
  // The cases share one overlay, so each must also leave no press behind for the next. In the
  // second, the move performs the item and the later release must not do so again; in the third,
  // coming back to x 50 does not revive the press.
  const struct {
    const char* name;
    std::vector<Event> events;
    Events expected;
  } cases[] = {
      {"press and release", {{WM_LBUTTONDOWN, 50}, {WM_LBUTTONUP, 50}}, {"overlay.press 1", "overlay.item 1"}},
      {"a move over the item counts as the release",
       {{WM_LBUTTONDOWN, 50}, {WM_MOUSEMOVE, 60}, {WM_LBUTTONUP, 60}},
       {"overlay.press 1", "overlay.item 1"}},
      {"moving off first cancels", {{WM_LBUTTONDOWN, 50}, {WM_MOUSEMOVE, 150}, {WM_LBUTTONUP, 50}}, {"overlay.press 1"}},
      {"the other item", {{WM_LBUTTONDOWN, 150}, {WM_LBUTTONUP, 150}}, {"overlay.press 2", "overlay.item 2"}},
      {"press on nothing", {{WM_LBUTTONDOWN, 500}, {WM_LBUTTONUP, 500}}, {}},
  };
  for (const auto& c : cases) {
    // The button is reported as held only with the press; moves and releases carry 0, which lets a
    // move count as the release.
    for (const Event& e : c.events) Send(e.message, e.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(e.x, 150));
    EXPECT_EQ(Take(), c.expected) << c.name;
  }
}

TEST_F(OverlayBaseTest, RightReleaseGoesToTheSceneFirstAndDuringTheFadeInCancelsOnceItEnds) {
  scene->takesRightClick = true;
  PassAt(0);
  Send(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  PassAt(64);
  EXPECT_EQ(overlay->State(), SystemMenuOverlay::kOpen);
  EXPECT_EQ(Take(), (Events{"scene.Exec", "scene.rclick", "scene.Exec"}));
  scene->takesRightClick = false;
  // A remembered click would run its cancel work in this pass, the first after opening. The log
  // checked below has none, so a click the scene took is not kept.
  PassAt(0);
  Send(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(Take(), (Events{"scene.Exec", "scene.rclick"}));
  EXPECT_TRUE(static_cast<platform::HeadlessPopupMenus&>(*world.Platform().popupMenus).shown.empty());
}

TEST_F(OverlayBaseTest, RightReleaseDuringTheFadeInIsRememberedUntilTheOverlayIsOpen) {
  PassAt(0);
  Send(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  PassAt(30);
  EXPECT_EQ(overlay->State(), SystemMenuOverlay::kFadingIn);
  PassAt(64);
  EXPECT_EQ(overlay->State(), SystemMenuOverlay::kOpen);
  // Three passes and one click, with no cancel work yet, even in the pass that opened the overlay.
  EXPECT_EQ(Take(), (Events{"scene.Exec", "scene.rclick", "scene.Exec", "scene.Exec"}));
  PassAt(64);  // the cancel work, then the fade-out's restart pass
  EXPECT_EQ(Take(), (Events{"scene.Exec", "overlay.cancelWork"}));
  EXPECT_EQ(overlay->State(), SystemMenuOverlay::kFadingOut);
  // The clock was set to 64 for this pass, so 0 shows that the fade-out has already restarted it
  // and the next pass at 64 can end it.
  EXPECT_EQ(SystemMenuClock.load(), 0u);
  PassAt(64);
  EXPECT_EQ(systemMenu, nullptr);
}

// The overlay is the screen while it is up: Enter on it must not also advance
// the story, nor Up open the backlog behind it, in any of its states.
TEST_F(OverlayBaseTest, NoKeyOrWheelReachesTheSceneBeneathTheOverlay) {
  PassAt(0);
  Take();
  Send(WM_KEYDOWN, 13);  // fading in
  Send(WM_KEYUP, 13);
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(10, 10));
  EXPECT_EQ(Take(), (Events{}));
  PassAt(64);
  Take();
  // Enter acts on the key press and closes the overlay, so the messages after it meet the
  // fade-out.
  Send(WM_KEYDOWN, 13);
  Send(WM_KEYUP, 13);
  Send(WM_KEYDOWN, VK_UP);
  Send(WM_KEYUP, VK_UP);
  Send(WM_KEYUP, 'X');
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(10, 10));
  Send(WM_MBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(Take(), (Events{"overlay.item 1"}));
  EXPECT_EQ(overlay->State(), SystemMenuOverlay::kFadingOut);
  Send(WM_KEYUP, ' ');  // fading out
  EXPECT_EQ(Take(), (Events{}));
  PassAt(200);
  PassAt(64);
  ASSERT_EQ(systemMenu, nullptr);
  Take();
  // The same kinds of message now arrive, which shows that the silence above was the overlay's
  // doing.
  Send(WM_KEYDOWN, 13);
  Send(WM_KEYUP, 13);
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(10, 10));
  EXPECT_EQ(Take(), (Events{"scene.keydown 13", "scene.keyup 13", "scene.wheel 120"}));
}

// A save taken over the settings would keep the changes not yet confirmed and
// picture the overlay; the accelerators and the popup are refused alike.
TEST_F(OverlayBaseTest, SaveQuickSaveAndLoadAreRefusedWhileTheOverlayIsUp) {
  OpenFully();
  // The high word of WM_COMMAND's wParam is 1 for an accelerator and 0 for a menu choice, so both
  // ways in are tried.
  for (UINT command : {menu_command::kSave, menu_command::kQuickSave, menu_command::kLoad}) {
    Send(WM_COMMAND, MAKEWPARAM(static_cast<int>(command), 1));
    Send(WM_COMMAND, MAKEWPARAM(static_cast<int>(command), 0));
  }
  EXPECT_EQ(Take(), (Events{}));
  // With the overlay gone, the same quick-save command must reach a fresh scene, proving the
  // refusals above were not a dead command.
  ResetSceneDriver();
  scene = new LoggingScene(log);
  currentScene = scene;
  overlay = nullptr;
  Take();
  Send(WM_COMMAND, MAKEWPARAM(static_cast<int>(menu_command::kQuickSave), 1));
  EXPECT_EQ(Take(), (Events{"scene.popup qsave"}));
}

TEST_F(OverlayBaseTest, ASecondOverlayIsRefusedAndTheFirstStays) {
  // The factory lambda captures nothing, so what it uses must be static; both are set again here
  // because statics outlast a single run of the test.
  static Events* counted = nullptr;
  static int made = 0;
  counted = &log;
  made = 0;
  makeConfigMenu = [] {
    ++made;
    return static_cast<SystemMenu*>(new ProbeOverlay(*counted));
  };
  EXPECT_FALSE(OpenConfigMenu());
  // The refusal must come before the factory is called, since merely constructing an overlay tells
  // the scene and adds a layer.
  EXPECT_EQ(made, 0);
  EXPECT_EQ(systemMenu, overlay);
  // The hook is global, and its factory would write through a pointer to this test's log after
  // that log is gone.
  makeConfigMenu = nullptr;
}

TEST_F(OverlayBaseTest, RegionRedrawRestoresFromTheCleanCopyMarksDirtyThenBlendsTheMark) {
  OpenFully();
  DirtyRectList& dirty = *layerList->GetDirtyRectList();
  // Exactly as high as the 4 by 4 mark and wide enough for it at x 100 and at x 110, so both
  // positions lie inside one group.
  const RECT group{100, 100, 120, 104};
  // The mask drops alpha, leaving only the colour to compare. Row 101 and the columns 101 and 111
  // fall just inside the mark at its two places.
  auto isMark = [&](int x) { return (overlay->Canvas().GetPixel(x, 101) & 0xFFFFFF) != RGB(10, 20, 30); };
  overlay->ShowMark(group, 100);
  EXPECT_TRUE(isMark(101));
  dirty.Reset();
  overlay->ShowMark(group, 110);  // the old mark goes with the group's restore
  EXPECT_FALSE(isMark(101));
  EXPECT_TRUE(isMark(111));
  EXPECT_FALSE(isMark(121));
  // The mark lies within the restored group, so the redraw leaves a single rectangle, as wide as
  // the group and not the mark.
  ASSERT_EQ(dirty.Count(), 1);
  EXPECT_FALSE(dirty.IsFull());
  EXPECT_EQ(dirty.Rect(0).left, 100);
  EXPECT_EQ(dirty.Rect(0).right, 120);
  // A null region means the whole canvas, so the mark goes too.
  overlay->Redraw(nullptr);
  EXPECT_TRUE(dirty.IsFull());
  EXPECT_FALSE(isMark(111));
}

TEST_F(OverlayBaseTest, AFinishedOverlayIgnoresEverything) {
  OpenFully();
  overlay->CloseNow();
  PassAt(0);
  SetClock(SystemMenuClock, 64);
  // Updated directly because a driver pass would delete the overlay as soon as it finished,
  // leaving nothing to examine.
  overlay->Update();
  ASSERT_TRUE(overlay->IsFinished());
  Take();
  // The mouse event is still reported as handled, while the key below is not; neither performs an
  // item or writes to the log.
  EXPECT_TRUE(overlay->OnMouseAction(50, 150, 1, false));
  EXPECT_FALSE(overlay->OnKey(13, 0));
  overlay->Update();
  EXPECT_EQ(overlay->Opacity(), 0);
  EXPECT_TRUE(Take().empty());
}

}  // namespace
