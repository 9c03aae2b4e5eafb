/*
 * Picks a display mode of the frame's size at construction, then takes the main window into it and
 * back. Toggle asks SetFullScreen for the other state and records what came of it; a switch that
 * took effect ends in CommonEnd, which asks for a repaint and sets the screen saver.
 * displayChanged_ tells whether the display was switched, while IsFullScreen answers from the
 * settings when there are any, so the two can differ. The free functions at the end work out the
 * framed window's outer size.
 */
#include "runtime/display/ScreenMode.h"
#include "platform/FrameSize.h"

#include "platform/DebugOutput.h"
#include "platform/Platform.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/stores/Parameters.h"
#include "runtime/display/ScreenSaverController.h"
#include "runtime/display/WindowPlacement.h"
#include "runtime/display/MainWindow.h"

ScreenMode* screenModeObject = nullptr;

namespace {
constexpr UINT kTopmost = 0x00040000;  // the box stays above a full-screen window

platform::DisplayModes* Modes() {
  platform::Platform* p = platform::Current();
  return p != nullptr ? p->displayModes.get() : nullptr;
}
}  // namespace

// The deepest colour wins: 24 bits is tried only when no 32-bit mode passes, and 16 after that.
// When none passes, searchDepth_ stays -1 and modeAvailable_ turns false, which makes
// SetFullScreen refuse full screen.
ScreenMode::ScreenMode() {
  for (int depth : {32, 24, 16}) {
    if (FindDisplayMode(kFrameWidth, kFrameHeight, depth, fullScreenMode_)) {
      searchDepth_ = depth;
      return;
    }
  }
  modeAvailable_ = false;
}

ScreenMode::~ScreenMode() = default;

// Takes the lowest refresh rate among the modes of exactly this size and depth that pass Test. The
// rate starts at the largest 32-bit value so that a first match can replace it: with 75, 60 and 60
// Hz in that order, 75 is taken, then the first 60, and the second is skipped as not lower. out is
// reset even when nothing is found.
bool ScreenMode::FindDisplayMode(int width, int height, int bitsPerPixel, platform::DisplayMode& out) {
  out = platform::DisplayMode{};
  out.refreshRate = 0xFFFFFFFFu;
  platform::DisplayModes* modes = Modes();
  if (modes == nullptr) return false;
  int found = 0;
  platform::DisplayMode m;
  for (int i = 0; modes->Enumerate(i, m); ++i) {
    if (m.bitsPerPixel != bitsPerPixel || m.width != width || m.height != height) continue;
    if (!(m.refreshRate < out.refreshRate) || !modes->Test(m)) continue;
    out = m;
    DebugPrintf("FOUND:bitsPerPel=%d, pelsWidth=%d, pelsHeight=%d, displayFlags=%08X, displayFreq=%d\n",
                m.bitsPerPixel, m.width, m.height, m.flags, static_cast<int>(m.refreshRate));
    ++found;
  }
  return found > 0;
}

bool ScreenMode::getDeviceMode(int modeNumber, platform::DisplayMode& out) {
  DebugPrintf("ScreenMode::getDeviceMode() mode=%d\n", modeNumber);
  platform::DisplayModes* modes = Modes();
  platform::DisplayMode m;
  // A mode smaller than the frame would cut it off; the presenter needs the whole frame on screen.
  if (modes == nullptr || !modes->Enumerate(modeNumber, m) || !modes->Test(m) || m.width < kFrameWidth ||
      m.height < kFrameHeight) {
    DebugPrintf("\t->failed.\n");
    return false;
  }
  out = m;
  DebugPrintf("ScreenMode::getDeviceMode() : new mode=%d screen size: (%d, %d)\n", modeNumber, m.width, m.height);
  return true;
}

// A mode that fails leaves fullScreenMode_ as it was, since getDeviceMode writes only on success,
// but full screen is then refused until a later call succeeds.
void ScreenMode::SetDefaultScreenMode(int modeNumber) {
  DebugPrintf("ScreenMode::SetDefaultScreenMode() mode=%d\n", modeNumber);
  modeAvailable_ = getDeviceMode(modeNumber, fullScreenMode_);
}

void ScreenMode::GetFullScreenSize(int& width, int& height) {
  width = kFrameWidth;
  height = kFrameHeight;
  platform::DisplayMode m;
  if (parameters != nullptr && parameters->GetFullScreenMode() >= 0 &&
      getDeviceMode(parameters->GetFullScreenMode(), m)) {
    width = m.width;
    height = m.height;
  }
}

// Without a settings object the mode in effect answers.
bool ScreenMode::IsFullScreen() const { return parameters != nullptr ? parameters->GetScreenMode() : displayChanged_; }

bool ScreenMode::SetFullScreen(bool full) {
  platform::DisplayModes* modes = Modes();
  // With no window the program counts as windowed: asking for a window succeeds, asking for full
  // screen fails.
  if (mainWindow == nullptr || !mainWindow->IsCreated()) return !full;
  if (full) {
    if (!modeAvailable_ || modes == nullptr) {
      platform::Platform* p = platform::Current();
      if (p != nullptr && p->dialogs)
        p->dialogs->MessageBox(
            "サポートするグラフィックモードが存在しないため、フルスクリーンモードに変更することはできません", "Zavell",
            MB_OK | MB_ICONWARNING | kTopmost);
      return false;
    }
    if (directDraw != nullptr) {
      // The presenter centres the frame in the mode the switch goes to, not in
      // the desktop as it is before it.
      directDraw->SetFullScreenSize(fullScreenMode_.width, fullScreenMode_.height);
      directDraw->Init(mainWindow, false, kFrameWidth, kFrameHeight, searchDepth_);
    }
    // The placement and the corner are taken before the switch, because the window's rectangle may
    // change with it.
    if (windowPlacement != nullptr) windowPlacement->Save(mainWindow);
    const RECT r = mainWindow->GetWindowRect();
    savedLeft_ = r.left;
    savedTop_ = r.top;
    if (!modes->EnterFullScreen(fullScreenMode_)) {
      // The display refused: the window goes back as it was, wherever the
      // attempt left it, and nothing else changes.
      mainWindow->Move(r.left, r.top, r.right - r.left, r.bottom - r.top);
      if (directDraw != nullptr) {
        directDraw->Init(mainWindow, true, kFrameWidth, kFrameHeight, searchDepth_);
        directDraw->UpdateBounds();
      }
      if (windowPlacement != nullptr) windowPlacement->Free();
      mainWindow->PostMessage(WM_PAINT, 0, 0);
      return false;
    }
    displayChanged_ = true;
    CommonEnd(true);
    return true;
  }
  if (directDraw != nullptr) directDraw->Init(mainWindow, true, kFrameWidth, kFrameHeight, searchDepth_);
  if (displayChanged_) {
    if (modes != nullptr) modes->LeaveFullScreen();
    if (windowPlacement != nullptr) windowPlacement->Restore();
    mainWindow->Show(SW_SHOW);
    // After the placement is back, the size is worked out afresh from the current display metrics;
    // only the corner is the saved one.
    ResizeMainWindow(savedLeft_, savedTop_);
    if (directDraw != nullptr) directDraw->Init(mainWindow, true, kFrameWidth, kFrameHeight, 32);
    displayChanged_ = false;
  }
  // The entry may go only now: Restore does nothing once it is freed.
  if (windowPlacement != nullptr) windowPlacement->Free();
  CommonEnd(false);
  return true;
}

void ScreenMode::CommonEnd(bool full) {
  mainWindow->PostMessage(WM_PAINT, 0, 0);
  if (directDraw != nullptr) directDraw->UpdateBounds();
  if (screenSaverController != nullptr)
    screenSaverController->SetActive(full ? false : screenSaverController->WasEnabled());
}

void ScreenMode::Toggle() {
  const bool wanted = !IsFullScreen();
  const bool done = SetFullScreen(wanted);
  // Only a mode that took effect is recorded.
  if (parameters != nullptr) parameters->SetScreenMode(done ? wanted : !wanted);
}

void ScreenMode::LeaveForExit() {
  // Both are asked because the setting and the display can differ. SetFullScreen, unlike Toggle,
  // does not write the setting.
  if (displayChanged_ || IsFullScreen()) SetFullScreen(false);
}

int GetFramedWindowWidth() {
  if (mainWindow == nullptr) return kFrameWidth;
  return kFrameWidth + 2 * mainWindow->GetDisplayMetrics().fixedFrameWidth;
}

// The border counts twice and the caption once: a frame 600 high with a 3-pixel border and a
// 19-pixel caption gives 600 + 6 + 19 = 625.
int GetFramedWindowHeight() {
  if (mainWindow == nullptr) return kFrameHeight;
  const platform::DisplayMetrics m = mainWindow->GetDisplayMetrics();
  return kFrameHeight + 2 * m.fixedFrameHeight + m.captionHeight;
}

void ResizeMainWindow(int x, int y) {
  if (mainWindow == nullptr) return;
  mainWindow->Move(x, y, GetFramedWindowWidth(), GetFramedWindowHeight());
  mainWindow->Show(SW_SHOW);
  mainWindow->PostMessage(WM_PAINT, 0, 0);
}
