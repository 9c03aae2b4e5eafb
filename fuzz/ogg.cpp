// The Ogg Vorbis decode loop over arbitrary bytes, into a sink that keeps
// nothing; then again from the start, as a looping track would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/sound/VorbisDecoder.h"
#include "tests/support/BytesSource.h"

namespace {
class SilentSink : public PcmSink {
 public:
  bool Continue() override { return bytes < kLimit; }
  bool Consume(const int16_t* samples, uint32_t n) override {
    if (n) sum += static_cast<uint32_t>(samples[0]) + static_cast<uint32_t>(samples[n / 2 - 1]);
    bytes += n;
    return bytes < kLimit;
  }
  static constexpr uint64_t kLimit = 64u << 20;
  uint64_t bytes = 0;
  uint32_t sum = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sound_test::BytesSource source(std::vector<uint8_t>(data, data + size));
  VorbisDecoder decoder;
  SilentSink sink;
  for (int pass = 0; pass < 2; ++pass) {
    if (!source.Seek(0)) break;
    if (decoder.Open(&source) != VorbisDecoder::OpenResult::Ready) break;
    decoder.Decode(sink);
    decoder.Clear();
  }
  return 0;
}
