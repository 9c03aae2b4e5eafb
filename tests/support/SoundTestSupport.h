// Shared fixtures of the sound tests: a headless platform with its mixer,
// entries held in memory, Ogg tones encoded on the spot, and signal measures.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/headless/HeadlessSoundOutput.h"
#include "tests/support/BytesSource.h"

namespace sound_test {

class TestPlatform : public platform::Platform {
 public:
  uint64_t Milliseconds() override { return 0; }
  void Sleep(unsigned) override {}
};

// Installs a headless platform with sound and creates the global sound device.
class SoundWorld {
 public:
  explicit SoundWorld(bool deviceWorks = true);
  ~SoundWorld();
  platform::HeadlessSoundOutput& Output() { return *output_; }
  // Renders seconds of stereo, advancing frameTick by one every 441 frames.
  std::vector<int16_t> Listen(double seconds);

 private:
  platform::HeadlessSoundOutput* output_ = nullptr;
};

// A sine tone of the given frequency and peak amplitude (0..1).
std::vector<float> Tone(int rate, int channels, double frequency, double amplitude, double seconds);
// Encodes interleaved float samples as Ogg Vorbis.
std::vector<uint8_t> EncodeOgg(int rate, int channels, const std::vector<float>& samples, float quality = 0.5f);

// One channel (0 left, 1 right) of rendered stereo.
std::vector<int16_t> Channel(const std::vector<int16_t>& stereo, int channel);
// Index of the first and one past the last sample whose magnitude exceeds threshold; {0,0} when none.
std::pair<size_t, size_t> AudibleRange(const std::vector<int16_t>& samples, int threshold = 200);
// Frequency by counting rising zero crossings over [from, to).
double Frequency(const std::vector<int16_t>& samples, size_t from, size_t to, int rate = 44100);
double Rms(const std::vector<int16_t>& samples, size_t from, size_t to);
// The longest run of samples with magnitude at most threshold inside [from, to).
size_t LongestQuietRun(const std::vector<int16_t>& samples, size_t from, size_t to, int threshold = 200);

}  // namespace sound_test
