// The mixer behind every sound output: it owns the secondary buffers and adds
// the playing ones into 44100 Hz 16-bit stereo, resampling other rates and
// spreading mono to both sides, with the buffer's and the master gain applied.
// The SDL output calls Mix from its audio callback; the headless one from tests.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/SoundOutput.h"

namespace platform {

class MixerBuffer;

class SoundMixer {
 public:
  SoundMixer();
  ~SoundMixer();
  std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, uint32_t bytes);
  // Writes frames of interleaved stereo into out and moves every playing
  // buffer's cursor on, setting the events of the positions it reaches.
  void Mix(int16_t* out, int frames);
  void SetMasterVolume(int32_t hundredthsOfDecibel);
  int32_t GetMasterVolume() const;
  // The buffers with notification positions, which a writer streams into
  // (for the headless output, which lets their writers catch up before it
  // mixes on).
  struct StreamingBuffer {
    bool playing;
    std::vector<Event*> events;
  };
  std::vector<StreamingBuffer> StreamingBuffers() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  std::vector<float> accumulator_;
};

// 10^(hundredths / 2000), 0 at -10000 and below.
float GainOf(int32_t hundredthsOfDecibel);

}  // namespace platform
