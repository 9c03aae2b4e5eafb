/*
 * Plays a display from a list of modes: a mode is enumerated by its place in the list and tested
 * by comparing its values, while a switch only moves the window and sets a flag.
 */
#include "platform/headless/HeadlessDisplayModes.h"

#include <cstddef>

#include "platform/Window.h"

namespace platform {

HeadlessDisplayModes::HeadlessDisplayModes(Window* window) : window_(window) {
  modes = {{1280, 1024, 32, 60, 0}, {800, 600, 32, 75, 0}, {800, 600, 32, 60, 0}, {640, 480, 32, 60, 0}};
}

bool HeadlessDisplayModes::Enumerate(int index, DisplayMode& mode) {
  if (index < 0 || index >= static_cast<int>(modes.size())) return false;
  mode = modes[static_cast<size_t>(index)];
  return true;
}

// The place of the first mode with equal size, depth and rate is looked up in failingTests: with
// the starting list, a 3 in the set fails 640x480. A mode that is not listed fails as well.
bool HeadlessDisplayModes::Test(const DisplayMode& mode) {
  for (size_t i = 0; i < modes.size(); ++i) {
    const DisplayMode& m = modes[i];
    if (m.width == mode.width && m.height == mode.height && m.bitsPerPixel == mode.bitsPerPixel &&
        m.refreshRate == mode.refreshRate)
      return failingTests.count(static_cast<int>(i)) == 0;
  }
  return false;
}

bool HeadlessDisplayModes::EnterFullScreen(const DisplayMode& mode) {
  if (refuseSwitch) return false;
  if (window_ != nullptr) window_->Move(0, 0, mode.width, mode.height);
  if (refuseAfterMove) return false;
  entered.push_back(mode);
  fullScreen = true;
  return true;
}

void HeadlessDisplayModes::LeaveFullScreen() {
  ++leaveCount;
  fullScreen = false;
}

}  // namespace platform
