// The video drivers with their displays, and the sound output devices, as SDL sees them.
#pragma once
#include "platform/SystemInfo.h"

namespace platform {

class SdlSystemInfo : public SystemInfo {
 public:
  bool VideoDevices(std::vector<DeviceInfo>& out) override;
  bool AudioDevices(std::vector<DeviceInfo>& out) override;
};

}  // namespace platform
