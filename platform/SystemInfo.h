// Facts about this machine for the system report: the display and sound
// devices the platform can use.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct DeviceInfo {
  std::string description;
  std::string driver;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // False when the devices cannot be listed.
  virtual bool VideoDevices(std::vector<DeviceInfo>& out) = 0;
  virtual bool AudioDevices(std::vector<DeviceInfo>& out) = 0;
};

// Fixed lists, for tests and headless runs.
class FixedSystemInfo : public SystemInfo {
 public:
  bool VideoDevices(std::vector<DeviceInfo>& out) override {
    out = video;
    return videoListed;
  }
  bool AudioDevices(std::vector<DeviceInfo>& out) override {
    out = audio;
    return audioListed;
  }
  std::vector<DeviceInfo> video{{"Headless display", "headless"}};
  std::vector<DeviceInfo> audio{{"Headless mixer", "headless"}};
  bool videoListed = true;
  bool audioListed = true;
};

}  // namespace platform
