// The SDL platform on SDL's off-screen display with silent sound, for tests
// that need a real window but no desktop. Null (with the reason in `error`)
// where SDL cannot start it; the caller owns what it returns.
#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"

namespace test_support {

inline std::unique_ptr<platform::Platform> OpenOffscreenPlatform(std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return platform::CreateSdlPlatform(error);
}

}  // namespace test_support
