#include "runtime/display/ScreenSaverController.h"

#include "platform/DebugOutput.h"

bool (*ScreenSaverController::queryEnabled)() = nullptr;
void (*ScreenSaverController::setEnabled)(bool) = nullptr;
ScreenSaverController* screenSaverController = nullptr;

ScreenSaverController::ScreenSaverController() {
  if (queryEnabled) wasEnabled_ = queryEnabled();
}

ScreenSaverController::~ScreenSaverController() { SetActive(wasEnabled_); }

void ScreenSaverController::SetActive(bool active) {
  if (setEnabled) setEnabled(active);
  DebugPrintf(active ? "ScreenSaverController::SetActive() : スクリーンセイバーは有効です.\n"
                     : "ScreenSaverController::SetActive() : スクリーンセイバーは無効です.\n");
}
