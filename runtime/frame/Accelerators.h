// The keyboard shortcuts of the menu commands. Each key must be pressed with
// exactly its modifiers.
#pragma once
#include "platform/Win32Types.h"

namespace platform {
class Window;
}

// The command a key-down message stands for, or 0. The window says which
// modifiers are held.
UINT FindAccelerator(const MSG& message, const platform::Window& window);
// Runs the command of an accelerator through the window procedure (high word 1).
bool TranslateAccelerator(platform::Window* window, const MSG& message);
