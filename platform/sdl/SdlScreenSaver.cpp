/*
 * Passes both calls straight to SDL, whose video subsystem must be running; no state is kept here.
 */
#include "platform/sdl/SdlScreenSaver.h"

#include <SDL.h>

namespace platform {

bool SdlScreenSaver::IsEnabled() const { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void SdlScreenSaver::SetEnabled(bool enabled) {
  if (enabled) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
}

}  // namespace platform
