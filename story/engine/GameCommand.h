// What the player asks of the story from outside its script: the menu bar's
// five buttons, the popup menu's items (by keyword, SceneGame) and the small
// panel's buttons, all handed to ScriptEngine::OnGameMenuClicked. There is no
// command 5.
#pragma once
#include <cstdint>

enum class GameCommand : uint8_t {
  // Auto or skip, as the settings choose (the bar's first button).
  kAutoOrSkip = 0,
  kQuickSave = 1,
  kConfig = 2,
  kLoad = 3,
  kSave = 4,
  kSkipToggle = 6,
  kAutoToggle = 7,
  // Hides or shows the message panel; ends auto and skip.
  kHidePanel = 8,
};
