// A screen saver switch that only records: enabled as a desktop starts.
#pragma once
#include <vector>

#include "platform/ScreenSaver.h"

namespace platform {

class HeadlessScreenSaver : public ScreenSaver {
 public:
  bool IsEnabled() const override { return enabled; }
  void SetEnabled(bool on) override {
    enabled = on;
    switches.push_back(on);
  }

  bool enabled = true;
  std::vector<bool> switches;
};

}  // namespace platform
