// Opens a file or an address with the desktop's opener.
#pragma once
#include <string>

namespace platform {

class Opener {
 public:
  virtual ~Opener() = default;
  // target is a host path or a URL (UTF-8); false when the opener cannot be started.
  virtual bool Open(const std::string& target) = 0;
};

// Starts the desktop's opener as its own process with the target as one
// argument: no shell sees the text, so no character in it can change the command.
bool SpawnOpener(const std::string& target);

}  // namespace platform
