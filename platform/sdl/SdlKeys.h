// SDL keys as Windows virtual-key codes.
#pragma once
#include <SDL.h>

namespace platform {

// 0 for a key the system has no code for.
int VirtualKeyFromSdl(const SDL_Keysym& key);
SDL_Scancode ScancodeFromVirtualKey(int virtualKey);

}  // namespace platform
