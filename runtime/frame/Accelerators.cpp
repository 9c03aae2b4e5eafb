#include "runtime/frame/Accelerators.h"

#include "platform/Window.h"
#include "runtime/frame/quillmoFD.h"

namespace {
enum : unsigned { kCtrl = 1, kShift = 2, kAlt = 4 };
struct Accelerator {
  int key;
  unsigned modifiers;
  UINT command;
};
constexpr Accelerator kTable[] = {
    {'1', kCtrl | kShift | kAlt, 0x8016}, {'2', kCtrl | kShift | kAlt, 0x8017},
    {'M', kCtrl | kShift | kAlt, 0x8008}, {'T', kCtrl | kShift | kAlt, 0x8015},
    {'W', kCtrl | kShift | kAlt, 0x8005}, {'A', kAlt, 0x800E},
    {'C', kAlt, 0x800D},                  {'H', kAlt, 0x8010},
    {'K', kAlt, 0x800F},                  {'L', kAlt, 0x800C},
    {'Q', kAlt, 0x800B},                  {'S', kAlt, 0x800A},
    {'R', kAlt, 0x8011},                  {VK_RETURN, kAlt, 0x8004},
    {VK_F1, 0, 0x8013},                   {VK_F9, 0, 0x8003},
};
}  // namespace

UINT FindAccelerator(const MSG& message, const platform::Window& window) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return 0;
  unsigned held = 0;
  if (window.IsKeyDown(VK_CONTROL)) held |= kCtrl;
  if (window.IsKeyDown(VK_SHIFT)) held |= kShift;
  if (message.message == WM_SYSKEYDOWN || window.IsKeyDown(VK_MENU)) held |= kAlt;
  for (const Accelerator& a : kTable)
    if (a.key == static_cast<int>(message.wParam) && a.modifiers == held) return a.command;
  return 0;
}

bool TranslateAccelerator(platform::Window* window, const MSG& message) {
  if (window == nullptr) return false;
  const UINT command = FindAccelerator(message, *window);
  if (command == 0) return false;
  MainWndProc(window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
  return true;
}
