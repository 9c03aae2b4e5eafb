// The display's modes and the switch of the main window to one of them and
// back to the desktop's own mode.
#pragma once
#include <cstdint>

namespace platform {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  uint32_t refreshRate = 0;  // Hz
  uint32_t flags = 0;
};

class DisplayModes {
 public:
  virtual ~DisplayModes() = default;
  // Mode number index of the default display; false past the last.
  virtual bool Enumerate(int index, DisplayMode& mode) = 0;
  // Whether switching to the mode would work.
  virtual bool Test(const DisplayMode& mode) = 0;
  // The window covers the screen in that mode; false when it did not happen.
  virtual bool EnterFullScreen(const DisplayMode& mode) = 0;
  // The desktop's mode and the framed window again.
  virtual void LeaveFullScreen() = 0;
  virtual bool IsFullScreen() const = 0;
};

}  // namespace platform
