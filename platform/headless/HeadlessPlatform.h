// The platform for tests: a headless window with a scripted queue, a surface in
// memory, scripted message boxes, an in-process instance lock, sound mixed on
// demand and a manual clock.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/Platform.h"
#include "platform/headless/HeadlessDesktopWallpaper.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessInstanceLock.h"
#include "platform/headless/HeadlessScreenSaver.h"
#include "platform/headless/HeadlessSoundOutput.h"
#include "platform/headless/HeadlessSurface.h"
#include "platform/headless/HeadlessTextPrompt.h"
#include "platform/headless/HeadlessVolumeFinder.h"
#include "platform/headless/HeadlessWindow.h"

namespace platform {

struct HeadlessPlatform : Platform {
  HeadlessPlatform();

  uint64_t Milliseconds() override { return now; }
  // Sleeping moves the manual clock on, so a loop that sleeps lets time pass.
  void Sleep(unsigned milliseconds) override { now += milliseconds; }
  void Advance(uint64_t milliseconds) { now += milliseconds; }

  HeadlessWindow& TestWindow() { return static_cast<HeadlessWindow&>(*window); }
  HeadlessSurface& TestSurface() { return static_cast<HeadlessSurface&>(*surface); }
  HeadlessDialogs& TestDialogs() { return static_cast<HeadlessDialogs&>(*dialogs); }
  HeadlessInstanceLock& TestLock() { return static_cast<HeadlessInstanceLock&>(*instanceLock); }
  HeadlessSoundOutput& TestSound() { return static_cast<HeadlessSoundOutput&>(*sound); }
  HeadlessScreenSaver& TestScreenSaver() { return static_cast<HeadlessScreenSaver&>(*screenSaver); }
  HeadlessVolumeFinder& TestVolumes() { return static_cast<HeadlessVolumeFinder&>(*volumeFinder); }
  HeadlessDesktopWallpaper& TestWallpaper() { return static_cast<HeadlessDesktopWallpaper&>(*desktopWallpaper); }
  HeadlessTextPrompt& TestPrompt() { return static_cast<HeadlessTextPrompt&>(*textPrompt); }

  uint64_t now = 0;
};

// Installs a fresh headless platform with the given program directory (ending
// in '/') and returns it; the installed platform owns it. The data folder is
// the test's own: dataDirectory when given, else programDirectory + "save/".
HeadlessPlatform& InstallHeadless(const std::string& programDirectory, const std::string& dataDirectory = {});

}  // namespace platform
