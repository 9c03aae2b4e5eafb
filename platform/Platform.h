// The platform services the system runs on, chosen once at start: the real
// desktop (SDL2 and friends) for the player, the headless one for tests.
// A plain aggregate: each service is one member, added where it is needed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/DesktopWallpaper.h"
#include "platform/Dialogs.h"
#include "platform/DisplayModes.h"
#include "platform/InstanceLock.h"
#include "platform/Opener.h"
#include "platform/PopupMenu.h"
#include "platform/PresenterSurface.h"
#include "platform/ScreenSaver.h"
#include "platform/SoundOutput.h"
#include "platform/SystemInfo.h"
#include "platform/TextPrompt.h"
#include "platform/VolumeFinder.h"
#include "platform/Window.h"

namespace platform {

struct Platform {
  virtual ~Platform() = default;
  std::unique_ptr<Window> window;
  std::unique_ptr<PresenterSurface> surface;
  std::unique_ptr<Dialogs> dialogs;
  std::unique_ptr<InstanceLock> instanceLock;
  std::unique_ptr<SoundOutput> sound;
  std::unique_ptr<PopupMenus> popupMenus;
  std::unique_ptr<Opener> opener;
  std::unique_ptr<DisplayModes> displayModes;
  std::unique_ptr<SystemInfo> systemInfo;
  std::unique_ptr<ScreenSaver> screenSaver;
  std::unique_ptr<VolumeFinder> volumeFinder;
  std::unique_ptr<DesktopWallpaper> desktopWallpaper;
  std::unique_ptr<TextPrompt> textPrompt;
  // The folder of the executable, with a trailing '/': what ships, maybe read-only.
  std::string programDirectory;
  // The user's data folder for this program, with a trailing '/' (empty when
  // the user has no home): settings, saves, read marks. Made at start.
  std::string dataDirectory;

  // Milliseconds on a monotonic clock; the headless platform may drive it by hand.
  virtual uint64_t Milliseconds() = 0;
  virtual void Sleep(unsigned milliseconds) = 0;
};

// The platform in use; null before one is installed.
Platform* Current();
void Install(std::unique_ptr<Platform> platform);
std::unique_ptr<Platform> Uninstall();

}  // namespace platform
