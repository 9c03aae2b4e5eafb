// The real desktop: SDL2 video and events, with the services built on them.
#pragma once
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace platform {

// Null, with the reason in error, when the desktop cannot be used (no display).
std::unique_ptr<Platform> CreateSdlPlatform(std::string& error);

}  // namespace platform
