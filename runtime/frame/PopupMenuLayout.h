// The right-click menu and the command numbers of the window procedure.
#pragma once
#include "platform/PopupMenu.h"
#include "platform/Win32Types.h"

namespace menu_command {
constexpr UINT kVersion = 0x68;
constexpr UINT kExit = 0x69;
constexpr UINT kNoHandler = 0x8003;
constexpr UINT kScreenMode = 0x8004;
constexpr UINT kHomePage = 0x8005;
constexpr UINT kTitleMenu = 0x8008;
constexpr UINT kSave = 0x800A;
constexpr UINT kQuickSave = 0x800B;
constexpr UINT kLoad = 0x800C;
constexpr UINT kConfig = 0x800D;
constexpr UINT kAuto = 0x800E;
constexpr UINT kSkip = 0x800F;
constexpr UINT kHideMessage = 0x8010;
constexpr UINT kRestore = 0x8011;
constexpr UINT kHelp = 0x8013;
constexpr UINT kOpponentSelect = 0x8015;
constexpr UINT kScenarioMenu = 0x8016;
constexpr UINT kExtraMenu = 0x8017;
}  // namespace menu_command

// The menu as it stands now: the scene's items, the screen-mode switch (not
// while an overlay is open; greyed when full screen was forced), help and game.
void BuildPopupMenu(platform::PopupMenu& menu);
// Shows it at a frame position and posts the chosen command to the window.
void ShowPopupMenu(int x, int y);
