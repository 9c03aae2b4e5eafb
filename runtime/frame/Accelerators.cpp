/*
 * Turns a key-down message into a menu command and runs it. FindAccelerator gathers the held
 * modifiers into bits and looks for an equal entry in the table; TranslateAccelerator hands the
 * command straight to MainWndProc.
 */
#include "runtime/frame/Accelerators.h"

#include "platform/Window.h"
#include "runtime/frame/PopupMenuLayout.h"
#include "runtime/frame/quillmoFD.h"

namespace {
enum : unsigned { kCtrl = 1, kShift = 2, kAlt = 4 };
struct Accelerator {
  int key;
  unsigned modifiers;
  UINT command;
};
using namespace menu_command;
constexpr Accelerator kTable[] = {
    {'1', kCtrl | kShift | kAlt, kScenarioMenu}, {'2', kCtrl | kShift | kAlt, kExtraMenu},
    {'M', kCtrl | kShift | kAlt, kTitleMenu},    {'T', kCtrl | kShift | kAlt, kOpponentSelect},
    {'W', kCtrl | kShift | kAlt, kHomePage},     {'A', kAlt, kAuto},
    {'C', kAlt, kConfig},                        {'H', kAlt, kHideMessage},
    {'K', kAlt, kSkip},                          {'L', kAlt, kLoad},
    {'Q', kAlt, kQuickSave},                     {'S', kAlt, kSave},
    {'R', kAlt, kRestore},                       {VK_RETURN, kAlt, kScreenMode},
    {VK_F1, 0, kHelp},                           {VK_F9, 0, kNoHandler},
};
}  // namespace

UINT FindAccelerator(const MSG& message, const platform::Window& window) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return 0;
  unsigned held = 0;
  if (window.IsKeyDown(VK_CONTROL)) held |= kCtrl;
  if (window.IsKeyDown(VK_SHIFT)) held |= kShift;
  // Alt and S give held = 4 and match kSave; with Shift held too it is 6, which no S entry has, so
  // the result is 0.
  if (message.message == WM_SYSKEYDOWN || window.IsKeyDown(VK_MENU)) held |= kAlt;
  for (const Accelerator& a : kTable)
    if (a.key == static_cast<int>(message.wParam) && a.modifiers == held) return a.command;
  return 0;
}

bool TranslateAccelerator(platform::Window* window, const MSG& message) {
  if (window == nullptr) return false;
  const UINT command = FindAccelerator(message, *window);
  if (command == 0) return false;
  // The call is direct, so the command has run on return. The 1 marks an accelerator: the
  // procedure ignores kRestore when it comes that way.
  MainWndProc(window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
  return true;
}
