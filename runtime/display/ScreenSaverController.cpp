/*
 * Passes the wanted state on to the platform's screen saver and remembers the state found at
 * construction.
 */
#include "runtime/display/ScreenSaverController.h"

#include "platform/DebugOutput.h"
#include "platform/Platform.h"

ScreenSaverController* screenSaverController = nullptr;

namespace {
platform::ScreenSaver* DesktopSaver() {
  platform::Platform* p = platform::Current();
  return p != nullptr ? p->screenSaver.get() : nullptr;
}
}  // namespace

ScreenSaverController::ScreenSaverController() {
  // Without a platform saver wasEnabled_ stays true.
  if (platform::ScreenSaver* saver = DesktopSaver()) wasEnabled_ = saver->IsEnabled();
}

ScreenSaverController::~ScreenSaverController() { SetActive(wasEnabled_); }

// Leaves wasEnabled_ alone, so however often the state changes, the destructor still puts back the
// one first found.
void ScreenSaverController::SetActive(bool active) {
  if (platform::ScreenSaver* saver = DesktopSaver()) saver->SetEnabled(active);
  DebugPrintf(active ? "ScreenSaverController::SetActive() : スクリーンセイバーは有効です.\n"
                     : "ScreenSaverController::SetActive() : スクリーンセイバーは無効です.\n");
}
