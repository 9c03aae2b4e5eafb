// Mouse and key messages through the window procedure, against what the
// scene, the overlay and the popup menu receive, and the commands they lead to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/headless/HeadlessDisplayModes.h"
#include "platform/headless/HeadlessOpener.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessPopupMenus.h"
#include "platform/headless/HeadlessSoundOutput.h"
#include "runtime/frame/Accelerators.h"
#include "runtime/base/Clocks.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/frame/FrameInput.h"
#include "runtime/frame/PopupMenuLayout.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/display/ScreenMode.h"
#include "runtime/scene/SystemMenu.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"

namespace {

using Events = std::vector<std::string>;
// Points at the running test's event list. Scene and overlay both write here, which makes the
// order between them visible; it is null outside a test, so a recorder must not be called then.
Events* sceneLog = nullptr;

// Stands in for a story scene: each handler leaves one line of text, and the handlers with a
// result claim the input, except the right click, which a test can switch.
struct RecordingScene : Scene {
  void Note(const char* format, int a = 0, int b = 0, int c = 0, int d = 0) {
    // Callers pass fewer values than the four slots; snprintf ignores arguments the format does
    // not use, and longer texts are cut at 95 characters.
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    sceneLog->push_back(text);
  }
  void OnMouseAction(int x, int y, int button, bool moved) override { Note("mouse %d,%d %d %d", x, y, button, moved); }
  void OnMouseWheel(int x, int y, int delta) override { Note("wheel %d,%d %d", x, y, delta); }
  bool OnKeyDown(int key, LPARAM data) override {
    Note("keydown %02X %08X", key, static_cast<int>(data));
    return true;
  }
  bool OnKeyUp(int key, LPARAM) override {
    Note("keyup %02X", key);
    return true;
  }
  bool OnRButtonClicked() override {
    Note("rclick");
    return takesRightClick;
  }
  bool OnMButtonClicked() override {
    Note("mclick");
    return true;
  }
  void OnPanicKeyDown() override { Note("panic"); }
  void WindowActivated(int a) override { Note("activated %d", a); }
  void OnPopupMenuSelected(const std::string& keyword) override { sceneLog->push_back("menu " + keyword); }
  // One item goes into each menu, so the layout test can tell where a scene's entries land: 0x800A
  // at the top level, 0x8008 inside the game submenu.
  void BuildGameMenu(platform::PopupMenu* menu, platform::PopupMenu* game) override {
    menu->AppendItem("セーブ", 0x800A);
    game->AppendItem("タイトルへ", 0x8008);
  }
  bool takesRightClick = false;
};

// Stands in for a system menu lying over the scene. By default it takes the mouse but declines
// cancel and keys; takesKey = -1 matches no key code.
struct RecordingOverlay : SystemMenu {
  bool OnMouseAction(int x, int y, int button, bool moved) override {
    sceneLog->push_back("overlay mouse " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::to_string(button) + " " + std::to_string(moved));
    return takesMouse;
  }
  bool OnCancel() override {
    sceneLog->push_back("overlay cancel");
    return takesCancel;
  }
  bool OnKey(int key, LPARAM) override {
    sceneLog->push_back("overlay key " + std::to_string(key));
    return key == takesKey;
  }
  void Update() override {}
  bool IsFinished() override { return false; }
  bool takesMouse = true;
  bool takesCancel = false;
  int takesKey = -1;
};

// A type of its own, so that a dynamic_cast can tell a scene made through makeMainMenuScene from
// the other recording scenes.
struct NewMenuScene : RecordingScene {};
Scene* MakeMenu() { return new NewMenuScene(); }

// Wires the globals that the window procedure reads to objects of the fixture, then lets tests
// send messages and compare the logged events.
class WindowProcedureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folders.
    dir = std::filesystem::temp_directory_path() / ("wndproc-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "save");
    p = &platform::InstallHeadless(dir.string() + "/");
    window().Create("class", "title", 800, 600);
    mainWindow = p->window.get();
    windowActive = true;
    // These flags are globals and would otherwise carry over from the test before.
    inTray = primaryMuted = cursorHidden = closing = quitRequested = forcedFullScreen = false;
    sceneLog = &events;
    settings = std::make_unique<quillmoFDParameters>(dir.string() + "/save/");
    parameters = settings.get();
    sound = std::make_unique<DirectSoundDevice>();
    sound->Create(nullptr);
    soundDevice = sound.get();
    modes = std::make_unique<ScreenMode>();
    screenModeObject = modes.get();
    scene = new RecordingScene();
    // The driver's global and the fixture's pointer name the same scene. The fixture's copy is
    // only for changing its answers and must not be used once the driver has dropped the scene.
    currentScene = scene;
    oldMainMenu = makeMainMenuScene;
    makeMainMenuScene = &MakeMenu;
  }
  void TearDown() override {
    // The scenes go first, while settings, sound, screen mode and the event log still exist. After
    // that each of those globals is cleared before its object is destroyed.
    ResetSceneDriver();
    screenModeObject = nullptr;
    modes.reset();
    soundDevice = nullptr;
    sound.reset();
    parameters = nullptr;
    settings.reset();
    makeMainMenuScene = oldMainMenu;
    mainWindow = nullptr;
    windowActive = false;
    sceneLog = nullptr;
    platform::Uninstall();
    std::filesystem::remove_all(dir);
  }
  platform::HeadlessWindow& window() { return p->TestWindow(); }
  platform::HeadlessPopupMenus& popups() { return static_cast<platform::HeadlessPopupMenus&>(*p->popupMenus); }
  platform::HeadlessDisplayModes& display() { return static_cast<platform::HeadlessDisplayModes&>(*p->displayModes); }
  // Calls the procedure directly, past the queue and the accelerator table. Shortcuts therefore
  // have to be scripted into the window and read with RunPosted.
  LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) { return MainWndProc(mainWindow, message, w, l); }
  // Carries out what the procedure posted to itself (popup choices, commands).
  void RunPosted() {
    MSG m;
    // Works like a main loop: the accelerator table sees each message first, and the procedure
    // gets what it declines. Messages posted during the loop are handled too, and WM_QUIT is
    // skipped so that the queue is emptied.
    while (window().PeekMessage(m, true)) {
      if (m.message == WM_QUIT) continue;
      if (!TranslateAccelerator(mainWindow, m)) MainWndProc(mainWindow, m.message, m.wParam, m.lParam);
    }
  }
  int32_t Volume() { return p->sound->GetMasterVolume(); }
  // Hands over the log and leaves it empty, so the next check sees only events that came after
  // this call.
  Events Take() { return std::exchange(events, {}); }

  std::filesystem::path dir;
  platform::HeadlessPlatform* p = nullptr;
  std::unique_ptr<quillmoFDParameters> settings;
  std::unique_ptr<DirectSoundDevice> sound;
  std::unique_ptr<ScreenMode> modes;
  RecordingScene* scene = nullptr;
  Scene* (*oldMainMenu)() = nullptr;
  Events events;
};

TEST_F(WindowProcedureTest, MouseMessagesReachTheSceneAsButtonAndMovedValues) {
  // The button value is 0 for up, 1 for down and 2 for a double click; moved is 1 only for
  // WM_MOUSEMOVE. The wheel delta sits in the high word and must be read as signed, since -120 is
  // stored there as 0xFF88.
  struct Case {
    UINT message;
    WPARAM w;
    LPARAM l;
    const char* expected;
  } cases[] = {
      {WM_MOUSEMOVE, 0, MAKELPARAM(10, 20), "mouse 10,20 0 1"},
      {WM_LBUTTONDOWN, 0, MAKELPARAM(11, 21), "mouse 11,21 1 0"},
      {WM_LBUTTONUP, 0, MAKELPARAM(12, 22), "mouse 12,22 0 0"},
      {WM_LBUTTONDBLCLK, 0, MAKELPARAM(13, 23), "mouse 13,23 2 0"},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(5, 6), "wheel 5,6 -120"},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(5, 6), "wheel 5,6 240"},
      {0x0115, 0, 0, "wheel 0,0 120"},   // line up
      {0x0115, 3, 0, "wheel 0,0 -120"},  // page down
      {WM_MBUTTONUP, 0, 0, "mclick"},
      {WM_KEYDOWN, 'A', 0x1E0001, "keydown 41 001E0001"},
      {WM_KEYDOWN, VK_SPACE, 0x40390001, "keydown 20 40390001"},
      {WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001u), "keyup 0D"},
  };
  for (const Case& c : cases) {
    Send(c.message, c.w, c.l);
    EXPECT_EQ(Take(), (Events{c.expected})) << c.expected;
  }
  // For the middle and right buttons the release counts as the click, so their presses must leave
  // no trace.
  Send(WM_MBUTTONDOWN);
  Send(WM_RBUTTONDOWN, 0, MAKELPARAM(1, 1));
  EXPECT_TRUE(Take().empty());
}

TEST_F(WindowProcedureTest, InactiveWindowIgnoresTheMouseAndActivationIsReported) {
  Send(WM_ACTIVATE, WA_INACTIVE);
  EXPECT_FALSE(windowActive);
  // The press arrives after deactivation and must be dropped; the log then holds only the
  // activation report.
  Send(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
  EXPECT_EQ(Take(), (Events{"activated 0"}));
  // Ctrl is already down when the window becomes active, and the procedure must note that. The
  // scene gets the activation code as it came: WA_CLICKACTIVE is 2.
  window().keysDown.insert(VK_CONTROL);
  Send(WM_ACTIVATE, WA_CLICKACTIVE);
  EXPECT_TRUE(windowActive);
  EXPECT_TRUE(ctrlHeldAtActivation);
  EXPECT_EQ(Take(), (Events{"activated 2"}));
}

// A mouse event the overlay declines goes on to the scene; a key never does,
// so that Enter on the overlay does not also advance the story beneath.
TEST_F(WindowProcedureTest, OverlayGetsTheMouseFirstAndNoKeyReachesTheSceneBeneathIt) {
  auto* overlay = new RecordingOverlay();
  systemMenu = overlay;
  Send(WM_LBUTTONDOWN, 0, MAKELPARAM(30, 40));
  EXPECT_EQ(Take(), (Events{"overlay mouse 30,40 1 0"}));
  overlay->takesMouse = false;
  Send(WM_LBUTTONUP, 0, MAKELPARAM(30, 40));
  EXPECT_EQ(Take(), (Events{"overlay mouse 30,40 0 0", "mouse 30,40 0 0"}));
  // Escape (27) is taken and X (88) declined, yet neither goes on to the scene. The press of X is
  // not even offered to the overlay, which hears of key releases only.
  overlay->takesKey = VK_ESCAPE;
  Send(WM_KEYUP, VK_ESCAPE);
  Send(WM_KEYUP, 'X');
  Send(WM_KEYDOWN, 'X');
  EXPECT_EQ(Take(), (Events{"overlay key 27", "overlay key 88"}));
}

TEST_F(WindowProcedureTest, CtrlPressInTheForegroundIsSwallowedButItsReleaseArrives) {
  // While the window has the focus the press leaves no event and the release does. Without the
  // focus the same press is passed on, so the focus decides and not the key alone.
  Send(WM_KEYDOWN, VK_CONTROL);
  Send(WM_KEYUP, VK_CONTROL);
  EXPECT_EQ(Take(), (Events{"keyup 11"}));
  window().focused = false;
  Send(WM_KEYDOWN, VK_CONTROL);
  EXPECT_EQ(Take(), (Events{"keydown 11 00000000"}));
}

TEST_F(WindowProcedureTest, RightReleaseGoesToSceneThenOverlayCancelThenThePopup) {
  // A right release is offered in turn: the scene may take it, then the overlay's cancel, and only
  // when both decline does the popup open. Each stage here checks that the later ones were not
  // reached.
  scene->takesRightClick = true;
  Send(WM_RBUTTONUP, 0, MAKELPARAM(100, 200));
  EXPECT_EQ(Take(), (Events{"rclick"}));
  EXPECT_TRUE(popups().shown.empty());
  scene->takesRightClick = false;
  auto* overlay = new RecordingOverlay();
  // systemMenu holds the overlay from here on; the local pointer stays only to change its answers.
  overlay->takesCancel = true;
  systemMenu = overlay;
  Send(WM_RBUTTONUP, 0, MAKELPARAM(100, 200));
  EXPECT_EQ(Take(), (Events{"rclick", "overlay cancel"}));
  EXPECT_TRUE(popups().shown.empty());
  overlay->takesCancel = false;
  Send(WM_RBUTTONUP, 0, MAKELPARAM(100, 200));
  ASSERT_EQ(popups().shown.size(), 1u);
  EXPECT_EQ(popups().shown[0].position.x, 100);
  EXPECT_EQ(popups().shown[0].position.y, 200);
}

TEST_F(WindowProcedureTest, PopupMenuLayoutWithAndWithoutOverlayAndWhenForced) {
  Send(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  // A submenu's heading has no command number and its items are indented by two spaces. The
  // scene's own items frame the layout: its save entry comes first, its title entry stands before
  // the exit.
  const Events full = {"セーブ #0x800A",         "画面モード切替 (&F) #0x8004", "ヘルプ (&H)",
                       "  ヘルプ (&H) #0x8013",  "  バージョン情報 (&A) #0x68", "  Zavellホームページ (&P) #0x8005",
                       "ゲーム (&G)",            "  タイトルへ #0x8008",        "  プログラム終了 (&X) #0x69"};
  EXPECT_EQ(popups().shown.back().lines, full);
  // A forced full screen keeps the item in place but greyed, so the positions of the others do not
  // change.
  forcedFullScreen = true;
  Send(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(popups().shown.back().lines[1], "画面モード切替 (&F) #0x8004 (greyed)");
  systemMenu = new RecordingOverlay();
  Send(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  // With an overlay open the screen mode item is left out altogether: 9 lines become 8, and the
  // help heading moves from index 2 to index 1.
  EXPECT_EQ(popups().shown.back().lines.size(), full.size() - 1);
  EXPECT_EQ(popups().shown.back().lines[1], "ヘルプ (&H)");
}

TEST_F(WindowProcedureTest, AppsKeyOpensThePopupAtTheCursorOrTheCentre) {
  // The first cursor lies inside the 800x600 window and is used as it is. The second, at (-5,
  // 900), lies outside, so the popup opens at the centre, 800 / 2 and 600 / 2.
  window().cursor = POINT{321, 123};
  Send(WM_KEYUP, VK_APPS);
  window().cursor = POINT{-5, 900};
  Send(WM_KEYUP, VK_APPS);
  ASSERT_EQ(popups().shown.size(), 2u);
  EXPECT_EQ(popups().shown[0].position.x, 321);
  EXPECT_EQ(popups().shown[1].position.x, 400);
  EXPECT_EQ(popups().shown[1].position.y, 300);
}

TEST_F(WindowProcedureTest, ChosenItemsAndAcceleratorsGiveTheStoryKeywords) {
  // The scripted choice is posted as a command and not carried out inside the right click, so the
  // scene sees nothing of it until the queue is run.
  popups().choices = {0x800A};
  Send(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(Take(), (Events{"rclick"}));  // carried out once the menu has closed
  RunPosted();
  EXPECT_EQ(Take(), (Events{"menu save"}));
  struct Case {
    int key;
    bool ctrl;
    const char* keyword;
  } cases[] = {{'S', false, "menu save"}, {'Q', false, "menu qsave"}, {'L', false, "menu load"},
               {'C', false, "menu config"}, {'A', false, "menu auto"}, {'K', false, "menu skip"},
               {'H', false, "menu hideMessage"}};
  for (const Case& c : cases) {
    // Bit 29 of the parameter (0x20000000) marks Alt as held. The key has to come through the
    // queue, since the table is consulted there.
    window().Script(WM_SYSKEYDOWN, c.key, 0x20000000);
    RunPosted();
    EXPECT_EQ(Take(), (Events{c.keyword})) << c.keyword;
  }
  // Alt with Ctrl held is not the Alt+S shortcut: the key goes on as a system key.
  window().keysDown.insert(VK_CONTROL);
  window().Script(WM_SYSKEYDOWN, 'S', 0x20000000);
  RunPosted();
  EXPECT_TRUE(Take().empty());
}

TEST_F(WindowProcedureTest, SaveLoadCommandsNeedASceneAndConfigNeedsNoOverlay) {
  // With the overlay open, 0x800D is dropped while 0x800E still reaches the scene.
  systemMenu = new RecordingOverlay();
  Send(WM_COMMAND, MAKEWPARAM(0x800D, 1));
  Send(WM_COMMAND, MAKEWPARAM(0x800E, 1));
  EXPECT_EQ(Take(), (Events{"menu auto"}));
  // Now no scene is left: the commands must be ignored and must not reach through a null
  // currentScene.
  ResetSceneDriver();
  Send(WM_COMMAND, MAKEWPARAM(0x800A, 0));
  Send(WM_COMMAND, MAKEWPARAM(0x800F, 0));
  EXPECT_TRUE(Take().empty());
}

TEST_F(WindowProcedureTest, ProhibitSaveLoadOfAnyValueKeepsSaveAndLoadFromTheScene) {
  VariableStore story;
  storyVariables = &story;
  // Even the value "0" blocks: what counts is that the variable exists, so only removing it gives
  // the commands back.
  story.Set("prohibitSaveLoad", "0");
  for (WPARAM command : {0x800A, 0x800B, 0x800C}) Send(WM_COMMAND, MAKEWPARAM(command, 0));
  EXPECT_TRUE(Take().empty());
  story.Remove("prohibitSaveLoad");
  Send(WM_COMMAND, MAKEWPARAM(0x800B, 0));
  EXPECT_EQ(Take(), (Events{"menu qsave"}));
  // The store is a local, so the global must let go of it before the test returns.
  storyVariables = nullptr;
}

TEST_F(WindowProcedureTest, ReturnToTitleAsksAndDoesNothingWhileAnOverlayIsOpen) {
  platform::HeadlessDialogs& boxes = p->TestDialogs();
  systemMenu = new RecordingOverlay();
  // An overlay stops the command before the question: no box is shown and no scene is prepared.
  Send(WM_COMMAND, MAKEWPARAM(0x8008, 1));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(nextScene, nullptr);
  // Deleted by hand and cleared, so that the same command is accepted from here on.
  delete systemMenu;
  systemMenu = nullptr;
  boxes.answers = {IDNO};
  Send(WM_COMMAND, MAKEWPARAM(0x8008, 1));
  EXPECT_EQ(nextScene, nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  // A scene waiting to be returned to must be dropped once the player confirms the title, or it
  // could come back after the menu.
  returnScene = new RecordingScene();
  boxes.answers = {IDYES};
  Send(WM_COMMAND, MAKEWPARAM(0x8008, 1));
  // The type shows that the scene came from makeMainMenuScene, which SetUp pointed at MakeMenu.
  EXPECT_NE(dynamic_cast<NewMenuScene*>(nextScene), nullptr);
  EXPECT_EQ(returnScene, nullptr);
  Scene* waiting = nextScene;
  boxes.answers = {IDYES};
  Send(WM_COMMAND, MAKEWPARAM(0x8008, 1));
  EXPECT_EQ(nextScene, waiting);  // one already waits
}

TEST_F(WindowProcedureTest, PanicKeyMutesTellsTheSceneLeavesFullScreenAndHides) {
  const int32_t before = Volume();
  // The display and the stored setting are separate states; both are set here because the panic
  // key has to undo both.
  ASSERT_TRUE(modes->SetFullScreen(true));
  settings->SetScreenMode(true);
  Send(WM_KEYUP, VK_BACK);
  EXPECT_EQ(Take(), (Events{"panic"}));
  // -10000 is the bottom of DirectSound's volume scale, which means silence.
  EXPECT_EQ(Volume(), -10000);
  EXPECT_TRUE(inTray);
  EXPECT_FALSE(window().IsVisible());
  EXPECT_FALSE(display().fullScreen);
  EXPECT_FALSE(settings->GetScreenMode());
  // A second release while hidden is an ordinary key.
  Send(WM_KEYUP, VK_BACK);
  EXPECT_EQ(Take(), (Events{"keyup 08"}));
  // The restore command from an accelerator is ignored; from a menu it restores.
  Send(WM_COMMAND, MAKEWPARAM(0x8011, 1));
  EXPECT_TRUE(inTray);
  // A second start shows the window again; the next timer tick restores the rest.
  platform::RaiseForAnotherCopy(window());
  Send(WM_TIMER, 1);
  RunPosted();
  EXPECT_FALSE(inTray);
  // The volume must return to the level from before the mute, not to a fixed one.
  EXPECT_EQ(Volume(), before);
  EXPECT_TRUE(window().IsVisible());
}

TEST_F(WindowProcedureTest, MinimisingMutesUnlessPlayingInTheBackground) {
  const int32_t before = Volume();
  Send(WM_SIZE, SIZE_MINIMIZED);
  EXPECT_EQ(Volume(), -10000);
  EXPECT_FALSE(windowRestored);
  Send(WM_SIZE, SIZE_RESTORED);
  EXPECT_EQ(Volume(), before);
  EXPECT_TRUE(windowRestored);
  // With this setting on, minimising leaves the volume where it was.
  settings->SetProgressInBackground(true);
  Send(WM_SIZE, SIZE_MINIMIZED);
  EXPECT_EQ(Volume(), before);
  // Ends with the window restored, because SetUp does not reset windowRestored.
  Send(WM_SIZE, SIZE_RESTORED);
}

TEST_F(WindowProcedureTest, CloseAsksAndDestroyDeletesTheScenes) {
  platform::HeadlessDialogs& boxes = p->TestDialogs();
  boxes.answers = {IDNO};
  Send(WM_CLOSE);
  // A "no" leaves everything as it was. After a "yes" the scene is gone and the window has been
  // destroyed exactly once.
  EXPECT_FALSE(closing);
  EXPECT_NE(currentScene, nullptr);
  boxes.answers = {IDYES};
  Send(WM_CLOSE);
  EXPECT_TRUE(closing);
  EXPECT_EQ(currentScene, nullptr);
  EXPECT_EQ(window().destroyCount, 1);
  mainWindow = p->window.get();  // for TearDown's sake
}

TEST_F(WindowProcedureTest, AltF4BecomesACloseRequestNotAKey) {
  // What the main loop does: never dispatched, a close posted instead.
  window().Script(WM_SYSKEYDOWN, VK_F4, 0x20000000);
  MSG m;
  ASSERT_TRUE(window().PeekMessage(m, true));
  // The accelerator table must decline Alt+F4; a match would use the message up before the caller
  // could act on it.
  EXPECT_FALSE(TranslateAccelerator(mainWindow, m));
}

TEST_F(WindowProcedureTest, ScreenModeCommandRecordsOnlyASwitchThatHappened) {
  Send(WM_COMMAND, MAKEWPARAM(0x8004, 1));
  EXPECT_TRUE(settings->GetScreenMode());
  EXPECT_TRUE(display().fullScreen);
  Send(WM_COMMAND, MAKEWPARAM(0x8004, 1));
  EXPECT_FALSE(settings->GetScreenMode());
  EXPECT_FALSE(display().fullScreen);
  // The display refuses, so the setting must stay false: it follows what the display did, not what
  // was asked.
  display().refuseSwitch = true;
  Send(WM_COMMAND, MAKEWPARAM(0x8004, 1));
  EXPECT_FALSE(settings->GetScreenMode());
  forcedFullScreen = true;
  // The display would agree again, so only forcedFullScreen can be what stops the command here.
  display().refuseSwitch = false;
  Send(WM_COMMAND, MAKEWPARAM(0x8004, 1));
  EXPECT_FALSE(display().fullScreen);
}

TEST_F(WindowProcedureTest, LosingFocusInFullScreenGoesBackToTheWindow) {
  Send(WM_COMMAND, MAKEWPARAM(0x8004, 1));
  ASSERT_TRUE(settings->GetScreenMode());
  // Our own box: the focus is back by the time the message is read.
  Send(WM_ACTIVATE, WA_INACTIVE);
  EXPECT_TRUE(settings->GetScreenMode());
  // Now the focus is really gone. The message is the same as before, so the procedure must ask the
  // window about its focus.
  window().focused = false;
  Send(WM_ACTIVATE, WA_INACTIVE);
  EXPECT_FALSE(settings->GetScreenMode());
  EXPECT_FALSE(display().fullScreen);
}

TEST_F(WindowProcedureTest, TimerReleasesHoverOnlyWhenTheCursorLeftTheFrame) {
  // Frame coordinates in full screen too: a cursor on the frame's right part is inside.
  Send(WM_COMMAND, MAKEWPARAM(0x8004, 1));
  // 850 is beyond the 800 wide frame, so the tick sends a mouse event with no button and no
  // movement, which ends any hover. (799, 599) is the last point inside and gives no event.
  window().cursor = POINT{850, 300};
  Send(WM_TIMER, 1);
  window().cursor = POINT{799, 599};
  Send(WM_TIMER, 1);
  EXPECT_EQ(Take(), (Events{"mouse 850,300 0 0"}));
}

TEST_F(WindowProcedureTest, HelpAndHomePageGoThroughTheOpener) {
  auto& opener = static_cast<platform::HeadlessOpener&>(*p->opener);
  // The file must exist, since a missing one gives a box and never reaches the opener.
  std::ofstream(dir / "quillmoFD.chm") << "help";
  Send(WM_COMMAND, MAKEWPARAM(0x8013, 1));
  Send(WM_COMMAND, MAKEWPARAM(0x8005, 0));
  ASSERT_EQ(opener.opened.size(), 2u);
  EXPECT_EQ(opener.opened[0], dir.string() + "/quillmoFD.chm");
  EXPECT_EQ(opener.opened[1].rfind("https://", 0), 0u);
  opener.Finish(true);
  RunPosted();
  EXPECT_TRUE(p->TestDialogs().shown.empty());
}

// Help that cannot be shown says so, naming the file: at once when it is
// missing or no opener starts, and once the opener has ended without
// opening it, from the message loop (the handler itself never waits).
TEST_F(WindowProcedureTest, HelpThatCannotBeShownGivesABoxNamingTheFile) {
  auto& opener = static_cast<platform::HeadlessOpener&>(*p->opener);
  const std::string path = dir.string() + "/quillmoFD.chm";
  auto& shown = p->TestDialogs().shown;
  // Expects exactly one box and then clears the list, so each stage starts from none. A failed
  // ASSERT leaves only the lambda, and the stages after it still run.
  const auto expectBox = [&](const char* text, const char* when) {
    ASSERT_EQ(shown.size(), 1u) << when;
    EXPECT_EQ(shown[0].text, std::string(text) + path) << when;
    EXPECT_EQ(shown[0].caption, "Emberwick");
    EXPECT_EQ(shown[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    shown.clear();
  };
  const char* missing = "ヘルプファイルが見つかりません。\n";
  const char* notOpened = "ヘルプファイルを開けませんでした。\nこのファイルを開くアプリケーションがあるか確認してください。\n";

  Send(WM_COMMAND, MAKEWPARAM(0x8013, 1));  // F1, no help file
  expectBox(missing, "missing");
  EXPECT_TRUE(opener.opened.empty());
  std::filesystem::create_directories(dir / "quillmoFD.chm");  // a folder is no help file
  Send(WM_COMMAND, MAKEWPARAM(0x8013, 0));
  expectBox(missing, "a folder");
  // The folder has to go first, since the stream could not create a file of the same name.
  std::filesystem::remove(dir / "quillmoFD.chm");

  std::ofstream(path) << "help";
  Send(WM_COMMAND, MAKEWPARAM(0x8013, 0));
  EXPECT_EQ(opener.opened, std::vector<std::string>{path});
  RunPosted();
  EXPECT_TRUE(shown.empty()) << "no box while the viewer starts";
  opener.Finish(false);
  EXPECT_TRUE(shown.empty()) << "the box waits for the message loop";
  RunPosted();
  expectBox(notOpened, "the desktop could not open it");

  // Here the failure is known at once, so the box is expected without running the queue.
  opener.start = false;
  Send(WM_COMMAND, MAKEWPARAM(0x8013, 1));
  expectBox(notOpened, "no opener starts");
}

TEST_F(WindowProcedureTest, CursorHidesAfterThreeIdleSecondsInFullScreenOnly) {
  // Zero means the idle time is used up. In a window that must not hide the cursor.
  SetClock(idleCounter, 0);
  UpdateCursorVisibility();
  EXPECT_FALSE(cursorHidden);
  // Only the stored setting changes, not the display, so the setting is what the hiding goes by.
  // The mouse move then shows the cursor again and refills the idle clock to 300.
  settings->SetScreenMode(true);
  UpdateCursorVisibility();
  EXPECT_TRUE(cursorHidden);
  EXPECT_FALSE(window().cursorShown);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  EXPECT_FALSE(IsCursorHidden());
  EXPECT_EQ(idleCounter.load(), 300u);
  EXPECT_TRUE(window().cursorShown);
}

}  // namespace

namespace {

// A result of 0 means no shortcut. Alt shows in the message itself (WM_SYSKEYDOWN), while Ctrl and
// Shift are read from the window's key state. A missing modifier fails like one too many:
// Ctrl+Alt+M without Shift gives 0, and so does Shift+F1.
TEST(AcceleratorTest, EachShortcutNeedsExactlyItsModifiers) {
  platform::HeadlessPlatform& p = platform::InstallHeadless("/tmp/");
  platform::HeadlessWindow& w = p.TestWindow();
  struct Case {
    UINT message;
    int key;
    bool ctrl, shift;
    UINT command;
  } cases[] = {
      {WM_SYSKEYDOWN, '1', true, true, 0x8016}, {WM_SYSKEYDOWN, '2', true, true, 0x8017},
      {WM_SYSKEYDOWN, 'M', true, true, 0x8008}, {WM_SYSKEYDOWN, 'T', true, true, 0x8015},
      {WM_SYSKEYDOWN, 'W', true, true, 0x8005}, {WM_SYSKEYDOWN, 'M', false, false, 0},
      {WM_SYSKEYDOWN, 'M', true, false, 0},     {WM_SYSKEYDOWN, 'R', false, false, 0x8011},
      {WM_SYSKEYDOWN, VK_RETURN, false, false, 0x8004}, {WM_KEYDOWN, VK_RETURN, false, false, 0},
      {WM_KEYDOWN, VK_F1, false, false, 0x8013},  {WM_KEYDOWN, VK_F9, false, false, 0x8003},
      {WM_KEYDOWN, VK_F1, false, true, 0},        {WM_KEYDOWN, 'S', false, false, 0},
      {WM_SYSKEYUP, 'S', false, false, 0},        {WM_SYSKEYDOWN, VK_F4, false, false, 0},
  };
  for (const Case& c : cases) {
    // The window is shared by all cases, so keys held for the last one must be let go first.
    w.keysDown.clear();
    if (c.ctrl) w.keysDown.insert(VK_CONTROL);
    if (c.shift) w.keysDown.insert(VK_SHIFT);
    MSG m;
    m.message = c.message;
    m.wParam = static_cast<WPARAM>(c.key);
    EXPECT_EQ(FindAccelerator(m, w), c.command) << std::hex << c.key << " " << c.ctrl << c.shift;
  }
  platform::Uninstall();
}

TEST_F(WindowProcedureTest, TheClickThatActivatesTheWindowNeverReachesTheScene) {
  const POINT exitButton{664, 410};
  // Plays a click as the desktop would deliver it, with the platform's clock moving on between
  // press and release, and then runs the queue.
  auto click = [&](uint64_t pause) {
    window().DesktopButton(WM_LBUTTONDOWN, exitButton);
    p->Advance(pause);
    window().DesktopButton(WM_LBUTTONUP, exitButton);
    RunPosted();
  };
  // Another window took the focus; a click on ours only brings it back.
  window().DesktopFocus(false);
  // The loss of focus is processed and its event thrown away, so the next check holds only what
  // the click caused.
  RunPosted();
  Take();
  click(80);
  EXPECT_TRUE(windowActive);
  EXPECT_EQ(window().focusRequests, 1);
  EXPECT_EQ(Take(), (Events{"activated 2"}));
  // Long enough after the activation, the same click is an ordinary one, and both of its halves
  // arrive.
  p->Advance(500);
  click(80);
  EXPECT_EQ(Take(), (Events{"mouse 664,410 1 0", "mouse 664,410 0 0"}));
  // A desktop that focuses on click hands the press over just after the focus.
  window().DesktopFocus(false);
  p->Advance(500);
  window().DesktopFocus(true);
  // The focus came by itself (code 1, not 2), but a press only 5 later still belongs to that
  // activation. Press and release must both be swallowed.
  p->Advance(5);
  click(80);
  EXPECT_EQ(Take(), (Events{"activated 0", "activated 1"}));
  p->Advance(500);
  click(80);
  EXPECT_EQ(Take(), (Events{"mouse 664,410 1 0", "mouse 664,410 0 0"}));
}

}  // namespace
