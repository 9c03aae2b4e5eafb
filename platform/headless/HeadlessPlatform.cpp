/*
 * Builds a platform out of headless services and installs it as the one in use. The services are
 * tied together here: the window runs on the platform's manual clock, the display modes move that
 * window, and the instance lock raises it.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "platform/headless/HeadlessDisplayModes.h"
#include "platform/headless/HeadlessOpener.h"
#include "platform/headless/HeadlessPopupMenus.h"

namespace platform {

HeadlessPlatform::HeadlessPlatform() {
  // Both callbacks capture this, so the platform must stay at its address; InstallHeadless builds
  // it on the heap and moves only the owning pointer.
  window = std::make_unique<HeadlessWindow>([this] { return now; }, [this](unsigned ms) { Sleep(ms); });
  surface = std::make_unique<HeadlessSurface>();
  dialogs = std::make_unique<HeadlessDialogs>();
  textPrompt = std::make_unique<HeadlessTextPrompt>();
  instanceLock = std::make_unique<HeadlessInstanceLock>();
  sound = std::make_unique<HeadlessSoundOutput>();
  popupMenus = std::make_unique<HeadlessPopupMenus>();
  opener = std::make_unique<HeadlessOpener>();
  // Takes a plain pointer, so the window has to be created first.
  displayModes = std::make_unique<HeadlessDisplayModes>(window.get());
  screenSaver = std::make_unique<HeadlessScreenSaver>();
  systemInfo = std::make_unique<FixedSystemInfo>();
  volumeFinder = std::make_unique<HeadlessVolumeFinder>();
  desktopWallpaper = std::make_unique<HeadlessDesktopWallpaper>();
  // Another copy asking to be let in restores and raises this one's window.
  instanceLock->SetActivationHandler([this] { RaiseForAnotherCopy(*window); });
}

HeadlessPlatform& InstallHeadless(const std::string& programDirectory, const std::string& dataDirectory) {
  auto p = std::make_unique<HeadlessPlatform>();
  p->programDirectory = programDirectory;
  p->dataDirectory = dataDirectory.empty() ? programDirectory + "save/" : dataDirectory;
  // Taken before the move below leaves p empty.
  HeadlessPlatform& ref = *p;
  Install(std::move(p));
  return ref;
}

}  // namespace platform
