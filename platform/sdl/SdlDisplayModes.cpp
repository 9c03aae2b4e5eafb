#include "platform/sdl/SdlDisplayModes.h"

#include <SDL.h>

#include "platform/sdl/SdlWindow.h"

namespace platform {
namespace {
DisplayMode FromSdl(const SDL_DisplayMode& m) {
  DisplayMode mode;
  mode.width = m.w;
  mode.height = m.h;
  // Bits as stored: a 24-bit colour in 32-bit pixels counts as 32.
  mode.bitsPerPixel = static_cast<int>(SDL_BYTESPERPIXEL(m.format)) * 8;
  mode.refreshRate = static_cast<uint32_t>(m.refresh_rate);
  mode.flags = m.format;
  return mode;
}

bool Same(const DisplayMode& a, const DisplayMode& b) {
  return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
         a.refreshRate == b.refreshRate;
}
}  // namespace

int SdlDisplayModes::Display() const {
  const int index = window_.Native() != nullptr ? SDL_GetWindowDisplayIndex(window_.Native()) : 0;
  return index < 0 ? 0 : index;
}

bool SdlDisplayModes::Enumerate(int index, DisplayMode& mode) {
  SDL_DisplayMode m;
  if (index < 0 || index >= SDL_GetNumDisplayModes(Display()) || SDL_GetDisplayMode(Display(), index, &m) != 0)
    return false;
  mode = FromSdl(m);
  return true;
}

bool SdlDisplayModes::Test(const DisplayMode& mode) {
  // The display offers it exactly: SDL has no trial switch, but it switches
  // only to modes it listed.
  DisplayMode m;
  for (int i = 0; Enumerate(i, m); ++i)
    if (Same(m, mode)) return true;
  return false;
}

bool SdlDisplayModes::EnterFullScreen(const DisplayMode& mode) {
  SDL_Window* w = window_.Native();
  if (w == nullptr) return false;
  SDL_DisplayMode m;
  for (int i = 0; i < SDL_GetNumDisplayModes(Display()); ++i) {
    if (SDL_GetDisplayMode(Display(), i, &m) != 0 || !Same(FromSdl(m), mode)) continue;
    if (SDL_SetWindowDisplayMode(w, &m) != 0) return false;
    // The window covers the screen from its corner, with or without a window
    // manager to place it; it keeps the keyboard across the switch. A refused
    // switch puts it back where it was.
    int x = 0, y = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(Display(), &bounds) == 0) SDL_SetWindowPosition(w, bounds.x, bounds.y);
    if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN) != 0) {
      SDL_SetWindowPosition(w, x, y);
      return false;
    }
    SDL_RaiseWindow(w);
    SDL_SetWindowInputFocus(w);
    return true;
  }
  return false;
}

void SdlDisplayModes::LeaveFullScreen() {
  if (SDL_Window* w = window_.Native()) SDL_SetWindowFullscreen(w, 0);
}

bool SdlDisplayModes::IsFullScreen() const {
  SDL_Window* w = window_.Native();
  return w != nullptr && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
}

}  // namespace platform
