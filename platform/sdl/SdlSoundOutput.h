// Sound output through SDL: the audio callback runs the mixer. Without an
// audio device Open fails, the debug output says so once, and the system runs
// silent.
#pragma once
#include <cstdint>

#include "platform/SoundMixer.h"
#include "platform/SoundOutput.h"

namespace platform {

class SdlSoundOutput : public SoundOutput {
 public:
  ~SdlSoundOutput() override;
  bool Open() override;
  void Close() override;
  bool IsOpen() const override { return device_ != 0; }
  std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, uint32_t bytes) override;
  void SetMasterVolume(int32_t volume) override { mixer_.SetMasterVolume(volume); }
  int32_t GetMasterVolume() const override { return mixer_.GetMasterVolume(); }

 private:
  static void Callback(void* self, uint8_t* stream, int length);
  SoundMixer mixer_;
  uint32_t device_ = 0;
  bool subsystem_ = false;
};

}  // namespace platform
