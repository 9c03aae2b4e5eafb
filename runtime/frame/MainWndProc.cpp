// The main window's procedure: input to the overlay or the scene, the popup
// menu and its commands, the panic key, activation, minimising and closing.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "platform/OutsideEnd.h"
#include "platform/Platform.h"
#include "platform/SjisText.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/frame/FrameInput.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/base/MessageBox.h"
#include "runtime/stores/Parameters.h"
#include "runtime/frame/PopupMenuLayout.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/display/ScreenMode.h"
#include "runtime/base/StringTable.h"
#include "runtime/scene/SystemMenu.h"
#include "runtime/stores/SaveLoadProhibition.h"
#include "runtime/frame/quillmoFD.h"

namespace {
constexpr UINT WM_VSCROLL = 0x0115;
constexpr WPARAM SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3;
constexpr const char* kHomePageAddress = "https://zavell.example.org/";
constexpr const char* kHelpFile = "quillmoFD.chm";
// Posted when the desktop's opener ended without opening the help file; the
// box shows from the message loop, never from inside the desktop's pump.
constexpr UINT WM_HELP_NOT_OPENED = WM_APP + 2;

bool MoviePlaying() { return isMoviePlaying != nullptr && isMoviePlaying(); }
bool FullScreenSetting() { return screenModeObject != nullptr && screenModeObject->IsFullScreen(); }
void LeaveFullScreenIfOn() {
  if (FullScreenSetting() && screenModeObject != nullptr) screenModeObject->Toggle();
}
void RecomputePlacement() {
  if (directDraw != nullptr && directDraw->IsInitialised()) directDraw->UpdateBounds();
}

void OpenTarget(const std::string& target) {
  platform::Platform* p = platform::Current();
  if (p != nullptr && p->opener) p->opener->Open(target);
}

std::string HelpFilePath() {
  platform::Platform* p = platform::Current();
  return p != nullptr ? p->programDirectory + kHelpFile : std::string(kHelpFile);
}

// The box names the file; a path with characters the box cannot show names it by its own name.
void ShowHelpFailure(UINT entry) {
  std::string shown;
  if (!platform::Utf8ToSjis(HelpFilePath(), shown)) shown = kHelpFile;
  ShowMessageBoxEx(entry, shown.c_str(), MB_OK | MB_ICONWARNING);
}

// The help file opens in the desktop's viewer, which this loop never waits for.
void OpenHelp() {
  const std::string path = HelpFilePath();
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), R_OK) != 0) {
    DebugPrintf("MainWndProc() : %s : no help file.\n", path.c_str());
    ShowHelpFailure(IDS_HELP_MISSING);
    return;
  }
  platform::Platform* p = platform::Current();
  const bool started = p != nullptr && p->opener && p->opener->Open(path, [](bool opened) {
    if (!opened && mainWindow != nullptr) mainWindow->PostMessage(WM_HELP_NOT_OPENED, 0, 0);
  });
  if (!started) ShowHelpFailure(IDS_HELP_NOT_OPENED);
}

void ShowAboutBox() {
  platform::Platform* p = platform::Current();
  if (p == nullptr || !p->dialogs) return;
  p->dialogs->MessageBox("Emberwick   Ver.1.00.0\nZavell / QuillmereFD", windowTitle, MB_OK | MB_ICONINFORMATION);
}

// The commands that give up the game for a menu. Not while an overlay is open:
// it would outlive the scene it works on. A story parked under a match is
// dropped with it, also for the opponent selection: the match ends without a
// result, and a parked story would take the next free match's result as its
// own and refuse every later story's match.
void ReturnToMenu(UINT question, Scene* (*make)()) {
  if (systemMenu != nullptr || make == nullptr) return;
  if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  if (nextScene != nullptr) return;
  nextScene = make();
  for (Scene** slot : {&suspendedScene, &returnScene}) {
    Scene* scene = *slot;
    *slot = nullptr;
    delete scene;
  }
}

void OnCommand(platform::Window* window, WPARAM wParam, LPARAM lParam) {
  const UINT command = LOWORD(wParam);
  const bool fromAccelerator = HIWORD(wParam) == 1;
  using namespace menu_command;
  switch (command) {
    case kVersion: ShowAboutBox(); return;
    case kExit:
      closing = true;
      window->PostMessage(WM_CLOSE, 0, 0);
      return;
    case kScreenMode:
      if (forcedFullScreen || MoviePlaying() || screenModeObject == nullptr) return;
      screenModeObject->Toggle();  // records the mode in effect and saves
      window->PostMessage(WM_PAINT, 0, 0);
      return;
    case kHomePage:
      LeaveFullScreenIfOn();
      OpenTarget(kHomePageAddress);
      return;
    case kTitleMenu: ReturnToMenu(IDS_CONFIRM_TITLE_MENU, makeMainMenuScene); return;
    case kScenarioMenu: ReturnToMenu(IDS_CONFIRM_SCENARIO_MENU, makeStoryMenuScene); return;
    case kExtraMenu: ReturnToMenu(IDS_CONFIRM_EXTRA_MENU, makeExtraMenuScene); return;
    case kOpponentSelect: ReturnToMenu(IDS_CONFIRM_OPPONENT_SELECT, makeKoikoiSelectScene); return;
    case kSave:
    case kQuickSave:
    case kLoad:
      // Over an overlay a save would keep the settings not yet confirmed and
      // picture the overlay in its thumbnail.
      if (IsSaveLoadProhibited() || currentScene == nullptr || systemMenu != nullptr) return;
      currentScene->OnPopupMenuSelected(command == kSave ? "save" : command == kQuickSave ? "qsave" : "load");
      return;
    case kConfig:
      if (systemMenu == nullptr && currentScene != nullptr) currentScene->OnPopupMenuSelected("config");
      return;
    case kAuto:
    case kSkip:
    case kHideMessage:
      if (currentScene != nullptr)
        currentScene->OnPopupMenuSelected(command == kAuto ? "auto" : command == kSkip ? "skip" : "hideMessage");
      return;
    case kRestore:
      if (!inTray || fromAccelerator) return;
      RestorePrimaryVolume();
      RestoreFromTray();
      inTray = false;
      return;
    case kHelp:
      OpenHelp();
      return;
    default:
      DefWindowProc(window, WM_COMMAND, wParam, lParam);
      return;
  }
}

void OnRightRelease(int x, int y) {
  if (currentScene != nullptr && currentScene->OnRButtonClicked()) return;
  if (systemMenu != nullptr && systemMenu->OnCancel()) return;
  ShowPopupMenu(x, y);
}

void OnActivate(platform::Window* window, WPARAM wParam) {
  DebugPrintf("WM_ACTIVATE %04X %04X\n", HIWORD(wParam), LOWORD(wParam));
  windowActive = LOWORD(wParam) != 0;
  if (currentScene != nullptr) currentScene->WindowActivated(static_cast<int>(wParam));
  if (windowActive) {
    ctrlHeldAtActivation = window->IsKeyDown(VK_CONTROL);
    return;
  }
  if (closing || !FullScreenSetting()) return;
  // A box or menu of the program itself takes the focus only while it is up;
  // by the time this is read the focus is back, and full screen stays.
  if (window->HasFocus()) return;
  if (screenModeObject != nullptr) screenModeObject->Toggle();
}

void OnKeyUp(platform::Window* window, WPARAM wParam, LPARAM lParam) {
  const int key = static_cast<int>(wParam);
  if (key == VK_APPS) {
    const POINT p = window->GetCursorPos();
    const bool inside = p.x >= 0 && p.x < kFrameWidth && p.y >= 0 && p.y < kFrameHeight;
    OnRightRelease(inside ? p.x : 400, inside ? p.y : 300);
    return;
  }
  if (systemMenu != nullptr && systemMenu->OnKey(key, lParam)) return;
  if (key == GetPanicKeyCode() && !inTray) {
    MutePrimaryBuffer();
    if (currentScene != nullptr) currentScene->OnPanicKeyDown();
    LeaveFullScreenIfOn();
    HideToTray();
    inTray = true;
    return;
  }
  // The overlay is the screen while it is up: a key it leaves still must not
  // act on the story beneath.
  if (systemMenu != nullptr) return;
  if (currentScene != nullptr) currentScene->OnKeyUp(key, lParam);
}

void OnClose(platform::Window* window, WPARAM wParam, LPARAM lParam) {
  if (!quitRequested) {
    // A termination signal that came while the question was open answers it.
    if (ShowMessageBox(IDS_CONFIRM_QUIT, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES &&
        !platform::TerminationRequested())
      return;
    closing = true;
  }
  if (MoviePlaying()) {
    // The movie's loop runs inside the current scene, which must outlive it:
    // the movie ends now and the main loop closes again next pass.
    if (stopMovie != nullptr) stopMovie();
    quitRequested = true;
    return;
  }
  shutdownProc();
  DefWindowProc(window, WM_CLOSE, wParam, lParam);
}

void OnDestroy(platform::Window* window) {
  if (window != nullptr) window->PostQuitMessage(0);
  ReleaseScenes();
}

void OnTimer(platform::Window* window) {
  // Shown again by a second start or by the desktop while hidden: the same as
  // the tray's restore command.
  if (inTray && window->IsVisible() && !window->IsMinimized())
    window->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(menu_command::kRestore), 0), 0);
  // Frame coordinates: a cursor off the frame lets hovered components go.
  const POINT p = window->GetCursorPos();
  if (p.x < 0 || p.x >= kFrameWidth || p.y < 0 || p.y >= kFrameHeight) DispatchMouseAction(p.x, p.y, 0, 0);
}

void Mouse() {
  NoteMouseActivity();
  UpdateCursorVisibility();
}
}  // namespace

void ReleaseScenes() {
  if (MoviePlaying() && stopMovie != nullptr) stopMovie();
  SystemMenu* overlay = systemMenu;
  systemMenu = nullptr;
  delete overlay;
  for (Scene** slot : {&nextScene, &suspendedScene, &currentScene}) {
    Scene* scene = *slot;
    *slot = nullptr;
    delete scene;
  }
  RestorePrimaryVolume();
}

LRESULT MainWndProc(platform::Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A message for a window that is gone is dropped: the handlers use the window.
  if (window == nullptr || !window->IsCreated()) return 0;
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_ACTIVATE: OnActivate(window, wParam); return 0;
    case WM_MOVE:
    case WM_ACTIVATEAPP:
      DebugPrintf("WM_MOVE\n");
      RecomputePlacement();
      return 0;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED) {
        DebugPrintf("最小化\n");
        windowRestored = false;
        if (parameters == nullptr || !parameters->GetProgressInBackground()) MutePrimaryBuffer();
      } else if (!windowRestored && !inTray) {
        DebugPrintf("復元\n");
        windowRestored = true;
        RestorePrimaryVolume();
      }
      RecomputePlacement();
      return 0;
    case WM_PAINT:
      DebugPrintf("quillmoFD : WM_PAINT\n");
      if (directDraw != nullptr && directDraw->IsInitialised() && !MoviePlaying() && frameImage != nullptr)
        directDraw->Restore(frameImage);
      return 0;
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_CONTROL) && window->HasFocus()) return 0;
      if (systemMenu == nullptr && currentScene != nullptr) currentScene->OnKeyDown(static_cast<int>(wParam), lParam);
      return 0;
    case WM_KEYUP: OnKeyUp(window, wParam, lParam); return 0;
    case WM_COMMAND: OnCommand(window, wParam, lParam); return 0;
    case WM_TIMER: OnTimer(window); return 0;
    case WM_VSCROLL:
      if (currentScene == nullptr || systemMenu != nullptr) return 0;
      if (wParam == SB_LINEUP || wParam == SB_PAGEUP) currentScene->OnMouseWheel(0, 0, 120);
      if (wParam == SB_LINEDOWN || wParam == SB_PAGEDOWN) currentScene->OnMouseWheel(0, 0, -120);
      return 0;
    case WM_MOUSEMOVE:
      Mouse();
      DispatchMouseAction(x, y, 0, 1);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      Mouse();
      if (currentScene != nullptr)
        DispatchMouseAction(x, y, message == WM_LBUTTONDOWN ? 1 : message == WM_LBUTTONDBLCLK ? 2 : 0, 0);
      return 0;
    case WM_RBUTTONDOWN: Mouse(); return 0;
    case WM_RBUTTONUP:
      Mouse();
      OnRightRelease(x, y);
      return 0;
    case WM_MBUTTONDOWN: return 0;
    // The overlays take every mouse event: the wheel and the middle button
    // would otherwise open the backlog or hide the panel behind one.
    case WM_MBUTTONUP:
      if (systemMenu == nullptr && currentScene != nullptr) currentScene->OnMButtonClicked();
      return 0;
    case WM_MOUSEWHEEL:
      if (systemMenu == nullptr && currentScene != nullptr)
        currentScene->OnMouseWheel(x, y, GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_CLOSE: OnClose(window, wParam, lParam); return 0;
    case WM_ENDSESSION:
      // Nobody is there to answer the close question.
      if (wParam != 0) {
        quitRequested = true;
        OnClose(window, 0, 0);
      }
      return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    case WM_HELP_NOT_OPENED: ShowHelpFailure(IDS_HELP_NOT_OPENED); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}
