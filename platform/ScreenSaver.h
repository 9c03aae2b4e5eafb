// The desktop's screen saver: whether it may blank the screen, and the switch.
// The program leaves it as the desktop has it except in full screen.
#pragma once

namespace platform {

class ScreenSaver {
 public:
  virtual ~ScreenSaver() = default;
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace platform
