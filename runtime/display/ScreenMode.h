// Window or full screen: the search for an 800x600 display mode, the switch
// between the two and the framed window's metrics.
#pragma once
#include <cstdint>

#include "platform/DisplayModes.h"

class ScreenMode {
 public:
  ScreenMode();
  // Touches no window: full screen is left before the window goes (DestroyMainWindow).
  ~ScreenMode();
  ScreenMode(const ScreenMode&) = delete;
  ScreenMode& operator=(const ScreenMode&) = delete;

  bool FindDisplayMode(int width, int height, int bitsPerPixel, platform::DisplayMode& out);
  bool getDeviceMode(int modeNumber, platform::DisplayMode& out);
  void SetDefaultScreenMode(int modeNumber);
  void GetFullScreenSize(int& width, int& height);
  // Whether the requested mode is in effect afterwards; a refused switch to
  // full screen leaves the window as it was and gives false.
  bool SetFullScreen(bool full);
  // Switches to the other mode and records the mode actually in effect.
  void Toggle();
  bool IsFullScreen() const;
  // Leaves full screen while the window still exists, the setting unchanged.
  void LeaveForExit();

  int SearchDepth() const { return searchDepth_; }
  bool ModeAvailable() const { return modeAvailable_; }
  bool DisplayChanged() const { return displayChanged_; }
  const platform::DisplayMode& FullScreenMode() const { return fullScreenMode_; }

 private:
  void CommonEnd(bool full);

  int searchDepth_ = -1;
  platform::DisplayMode fullScreenMode_;
  int savedLeft_ = 0, savedTop_ = 0;
  bool modeAvailable_ = true;
  bool displayChanged_ = false;
};

extern ScreenMode* screenModeObject;

// The main window's outer size for an 800x600 client area.
int GetFramedWindowWidth();
int GetFramedWindowHeight();
void ResizeMainWindow(int x, int y);
