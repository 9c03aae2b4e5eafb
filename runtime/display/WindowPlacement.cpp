/*
 * Keeps one window's rectangle between Save and Free; count_ is 1 while there is one to restore.
 */
#include "runtime/display/WindowPlacement.h"

#include "platform/DebugOutput.h"
#include "platform/Window.h"

WindowPlacement* windowPlacement = nullptr;

void WindowPlacement::Save(platform::Window* window) {
  // Dropping the old entry first means a Save that fails leaves nothing for Restore to apply.
  Free();
  if (window == nullptr || !window->IsCreated()) return;
  window_ = window;
  rect_ = window->GetWindowRect();
  count_ = 1;
}

void WindowPlacement::Restore() {
  DebugPrintf("WindowPlacement::Restore() is called.\n");
  if (count_ == 0) {
    DebugPrintf("WindowPlacement::Restore() : NULL == param.windowList, return\n");
    return;
  }
  // The window object must still exist here, as it is not owned.
  if (window_->IsCreated())
    window_->Move(rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top);
}

void WindowPlacement::Free() {
  DebugPrintf("WindowPlacement::Free() is called.\n");
  count_ = 0;
  window_ = nullptr;
}
