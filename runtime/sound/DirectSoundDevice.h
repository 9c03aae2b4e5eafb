// The program's one sound device: the platform's output opened at 44100 Hz
// 16-bit stereo, with its master ("primary") volume. Its ready flag is the
// program-wide test whether sound works; every player checks it.
#pragma once
#include <cstdint>

namespace platform {
class SoundOutput;
class Window;
}  // namespace platform

class DirectSoundDevice {
 public:
  DirectSoundDevice();
  ~DirectSoundDevice();
  DirectSoundDevice(const DirectSoundDevice&) = delete;
  DirectSoundDevice& operator=(const DirectSoundDevice&) = delete;

  // Opens the output of the installed platform; the window may be null.
  bool Create(platform::Window* window);
  void Release();
  void ReadPrimaryVolume();

  bool IsReady() const { return ready_; }
  bool HasPrimary() const { return primary_; }
  platform::SoundOutput* GetOutput() const { return ready_ ? device_ : nullptr; }
  // The primary volume read at creation, restored after a mute.
  int32_t GetSavedVolume() const { return savedVolume_; }
  bool SetPrimaryVolume(int32_t hundredthsOfDecibel);

 private:
  platform::SoundOutput* device_ = nullptr;
  bool primary_ = false;
  bool ready_ = false;
  int32_t savedVolume_ = 0;
};

extern DirectSoundDevice* soundDevice;
