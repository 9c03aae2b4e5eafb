// The desktop wallpaper through the desktop portal: the bitmap is saved in
// the user's pictures folder, then its descriptor goes to
// org.freedesktop.portal.Wallpaper.SetWallpaperFile on the session bus
// (sd-bus), and the portal's answer arrives as the Response signal of its
// request object. Only a Response sent by the connection that owns the
// portal's name counts, so no other program on the bus can answer for it.
// Without a session bus or a portal the file stays saved and the result says
// so. Install waits while the desktop's dialog is open, like a message box,
// for at most kAnswerTimeoutMs, calling whileWaiting at least every
// kPumpIntervalMs so that the window keeps answering. Main thread only.
#pragma once
#include <functional>
#include <string>

#include "platform/DesktopWallpaper.h"

namespace platform {

class PortalDesktopWallpaper : public DesktopWallpaper {
 public:
  static constexpr unsigned kPumpIntervalMs = 50;

  WallpaperResult Install(const std::vector<uint8_t>& bitmap, const std::string& fileName) override;

  // The portal's name for the window the dialog belongs to ("x11:<id>"),
  // empty where the desktop has none.
  std::function<std::string()> parentWindow;
  // Keeps the window answering (its events handled, its picture shown again)
  // while the portal is asked and its dialog is open.
  std::function<void()> whileWaiting;
};

}  // namespace platform
