// A display with a settable list of modes; switches are recorded.
#pragma once
#include <set>
#include <vector>

#include "platform/DisplayModes.h"

namespace platform {

class Window;

class HeadlessDisplayModes : public DisplayModes {
 public:
  // Full screen covers the window's screen from its corner, as a desktop does.
  explicit HeadlessDisplayModes(Window* window = nullptr);

  bool Enumerate(int index, DisplayMode& mode) override;
  bool Test(const DisplayMode& mode) override;
  bool EnterFullScreen(const DisplayMode& mode) override;
  void LeaveFullScreen() override;
  bool IsFullScreen() const override { return fullScreen; }

  std::vector<DisplayMode> modes;
  std::set<int> failingTests;  // mode numbers whose test fails
  bool refuseSwitch = false;   // the switch itself fails
  bool refuseAfterMove = false;  // the window was moved to the corner before the switch failed
  bool fullScreen = false;
  std::vector<DisplayMode> entered;
  int leaveCount = 0;

 private:
  Window* window_;
};

}  // namespace platform
