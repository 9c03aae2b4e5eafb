/*
 * Keeps the installed platform in a function-local static, made on first use. Install destroys the
 * platform it replaces; Uninstall hands it to the caller and leaves the slot null.
 */
#include "platform/Platform.h"

namespace platform {
namespace {
std::unique_ptr<Platform>& Slot() {
  static std::unique_ptr<Platform> slot;
  return slot;
}
}  // namespace

void RaiseForAnotherCopy(Window& window) {
  if (!window.IsCreated()) return;
  if (window.IsMinimized() || !window.IsVisible()) window.Show(SW_RESTORE);
  window.BringToFront();
  window.PostMessage(WM_PAINT, 0, 0);
}

Platform* Current() { return Slot().get(); }
void Install(std::unique_ptr<Platform> platform) { Slot() = std::move(platform); }
std::unique_ptr<Platform> Uninstall() { return std::move(Slot()); }

}  // namespace platform
