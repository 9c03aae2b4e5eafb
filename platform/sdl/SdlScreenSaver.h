// The desktop's screen saver through SDL. SDL switches it off at start unless
// told otherwise; the platform tells it, so this reads the desktop's own state.
#pragma once
#include "platform/ScreenSaver.h"

namespace platform {

class SdlScreenSaver : public ScreenSaver {
 public:
  bool IsEnabled() const override;
  void SetEnabled(bool enabled) override;
};

}  // namespace platform
