// The WAVE header check and a clip's load over arbitrary bytes, on the
// headless output.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Platform.h"
#include "platform/headless/HeadlessSoundOutput.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/sound/WaveSound.h"
#include "tests/support/BytesSource.h"

namespace {
// The clock stands at 0 and sleeping returns at once, so a run neither waits nor depends on the
// time of day.
class FuzzPlatform : public platform::Platform {
 public:
  uint64_t Milliseconds() override { return 0; }
  void Sleep(unsigned) override {}
};

// Builds the platform and the device on the first call and returns the same device afterwards. The
// output is moved into the platform before Install takes it over, and Install comes before Create.
DirectSoundDevice* Device() {
  static DirectSoundDevice* device = [] {
    auto p = std::make_unique<FuzzPlatform>();
    auto output = std::make_unique<platform::HeadlessSoundOutput>();
    output->SetWriterWait(0);
    p->sound = std::move(output);
    platform::Install(std::move(p));
    auto* d = new DirectSoundDevice;
    d->Create(nullptr);
    return d;
  }();
  return device;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DirectSoundDevice* device = Device();
  WaveHeader header;
  // The header length is capped at 44 while the full size goes in separately: 20 bytes give 20 and
  // 20, 1000 bytes give 44 and 1000.
  ParseWaveHeader(data, size < 44 ? static_cast<uint32_t>(size) : 44, static_cast<uint32_t>(size), &header);
  sound_test::BytesSource source(std::vector<uint8_t>(data, data + size));
  WaveSound clip(device);
  if (clip.Load(&source, "fuzz.wav")) {
    clip.Play(false, 50);
    // The cast holds because Device() installed this very output type.
    auto* output = static_cast<platform::HeadlessSoundOutput*>(platform::Current()->sound.get());
    output->Render(256);
    clip.Stop();
  }
  return 0;
}
