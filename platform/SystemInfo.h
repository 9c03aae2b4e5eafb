// Facts about this machine for the system report: memory, and the display and
// sound devices the platform can use. Every text is Shift-JIS, like the
// report it goes into; an implementation converts what the desktop gives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DeviceInfo {
  std::string description;
  std::string driver;
};

// Sizes in bytes. Available memory counts what the system can hand out
// without swapping, reclaimable cache included.
struct MemoryStatus {
  uint64_t total = 0;
  uint64_t available = 0;
  uint64_t swapTotal = 0;
  uint64_t swapFree = 0;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // False when the devices cannot be listed.
  virtual bool VideoDevices(std::vector<DeviceInfo>& out) = 0;
  virtual bool AudioDevices(std::vector<DeviceInfo>& out) = 0;
  // False when the sizes cannot be read.
  virtual bool Memory(MemoryStatus& out) = 0;
};

// The fields of a /proc/meminfo text; false when one of them is missing.
bool ParseMeminfo(const std::string& text, MemoryStatus& out);
// This host's memory, from /proc/meminfo.
bool ReadHostMemory(MemoryStatus& out);
// A desktop name (UTF-8) as Shift-JIS; a character without a Shift-JIS form,
// or a byte that is not UTF-8, becomes '?'.
std::string DesktopNameToSjis(const std::string& utf8);

// Fixed lists and sizes, for tests and headless runs.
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
  bool Memory(MemoryStatus& out) override {
    out = memory;
    return memoryRead;
  }
  std::vector<DeviceInfo> video{{"Headless display", "headless"}};
  std::vector<DeviceInfo> audio{{"Headless mixer", "headless"}};
  MemoryStatus memory{uint64_t(4) << 30, uint64_t(3) << 30, uint64_t(1) << 30, uint64_t(1) << 29};
  bool videoListed = true;
  bool audioListed = true;
  bool memoryRead = true;
};

}  // namespace platform
