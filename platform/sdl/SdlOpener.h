// The desktop's opener for help files and addresses.
#pragma once
#include "platform/Opener.h"

namespace platform {

class SdlOpener : public Opener {
 public:
  bool Open(const std::string& target) override { return SpawnOpener(target); }
};

}  // namespace platform
