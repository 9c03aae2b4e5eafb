// The desktop wallpaper through the desktop portal: the bitmap is saved in
// the user's pictures folder, then its descriptor goes to
// org.freedesktop.portal.Wallpaper.SetWallpaperFile on the session bus
// (sd-bus), and the portal's answer arrives as the Response signal of its
// request object. Without a session bus or a portal the file stays saved
// and the result says so. Install blocks the main thread while the desktop's
// dialog is open, like a message box, for at most kAnswerTimeoutMs.
#pragma once
#include "platform/DesktopWallpaper.h"

namespace platform {

class PortalDesktopWallpaper : public DesktopWallpaper {
 public:
  WallpaperResult Install(const std::vector<uint8_t>& bitmap, const std::string& fileName) override;
};

}  // namespace platform
