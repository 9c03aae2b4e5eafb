// The video drivers with their displays, and the sound output devices, as SDL
// sees them, their names converted from the desktop's UTF-8; memory from the host.
#pragma once
#include "platform/SystemInfo.h"

namespace platform {

class SdlSystemInfo : public SystemInfo {
 public:
  bool VideoDevices(std::vector<DeviceInfo>& out) override;
  bool AudioDevices(std::vector<DeviceInfo>& out) override;
  bool Memory(MemoryStatus& out) override { return ReadHostMemory(out); }
};

}  // namespace platform
