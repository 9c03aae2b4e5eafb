/*
 * Builds the right-click menu afresh for each showing and passes the choice on as a WM_COMMAND
 * message, so the window procedure handles it like any other command.
 */
#include "runtime/frame/PopupMenuLayout.h"

#include <memory>

#include "platform/Platform.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/frame/quillmoFD.h"

void BuildPopupMenu(platform::PopupMenu& menu) {
  // Kept apart until the end so that the scene can add its entries before the exit item; the move
  // then hands it to the menu.
  auto game = std::make_unique<platform::PopupMenu>();
  if (currentScene != nullptr) currentScene->BuildGameMenu(&menu, game.get());
  if (systemMenu == nullptr) menu.AppendItem("画面モード切替 (&F)", menu_command::kScreenMode, forcedFullScreen);
  platform::PopupMenu* help = menu.AppendSubmenu("ヘルプ (&H)");
  help->AppendItem("ヘルプ (&H)", menu_command::kHelp);
  help->AppendItem("バージョン情報 (&A)", menu_command::kVersion);
  help->AppendItem("Zavellホームページ (&P)", menu_command::kHomePage);
  game->AppendItem("プログラム終了 (&X)", menu_command::kExit);
  menu.AppendSubmenu("ゲーム (&G)", std::move(game));
}

void ShowPopupMenu(int x, int y) {
  platform::Platform* p = platform::Current();
  if (p == nullptr || !p->popupMenus || mainWindow == nullptr) return;
  platform::PopupMenu menu;
  BuildPopupMenu(menu);
  // A result of 0 posts nothing.
  const UINT command = p->popupMenus->Track(menu, POINT{x, y});
  // Carried out after the menu has closed, like an accelerator.
  if (command != 0) mainWindow->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(command), 0), 0);
}
