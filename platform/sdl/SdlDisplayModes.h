// The display modes of the main window's display, and full screen in one of them.
#pragma once
#include "platform/DisplayModes.h"

namespace platform {

class SdlWindow;

class SdlDisplayModes : public DisplayModes {
 public:
  explicit SdlDisplayModes(SdlWindow& window) : window_(window) {}

  bool Enumerate(int index, DisplayMode& mode) override;
  bool Test(const DisplayMode& mode) override;
  bool EnterFullScreen(const DisplayMode& mode) override;
  void LeaveFullScreen() override;
  bool IsFullScreen() const override;

 private:
  int Display() const;
  SdlWindow& window_;
};

}  // namespace platform
