// Sound costs: the player's decode loop against libvorbisfile's ov_read on
// the same 60-second 44.1 kHz stereo file, and mixing ten playing streams.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/SoundMixer.h"
#include "runtime/sound/VorbisDecoder.h"
#include "tests/support/BytesSource.h"
#include "tests/support/SoundTestSupport.h"

namespace {

// The file is encoded on the first call and kept until the process ends, so the reference stays
// valid and both decoders get the same bytes. Callers fetch it before their timed loop, which
// keeps the encoding out of the figures.
const std::vector<uint8_t>& SixtySeconds() {
  static const std::vector<uint8_t>* file = [] {
    // A chord that moves, so the encoder has real work in every block.
    const int rate = 44100;
    // Left and right samples alternate: 44100 * 60 * 2 = 5,292,000 floats.
    std::vector<float> samples(static_cast<size_t>(rate) * 60 * 2);
    for (size_t i = 0; i < samples.size() / 2; ++i) {
      double t = static_cast<double>(i) / rate;
      // f sways between 110 and 330, one full swing taking about 31 seconds.
      double f = 220.0 + 110.0 * std::sin(0.2 * t);
      // The three amplitudes add up to 0.6 at most, and the right channel to 0.48, so no sample
      // reaches full scale at 1.0.
      double v = 0.3 * std::sin(2 * M_PI * f * t) + 0.2 * std::sin(2 * M_PI * 1.5 * f * t) +
                 0.1 * std::sin(2 * M_PI * 3.01 * f * t);
      samples[2 * i] = static_cast<float>(v);
      samples[2 * i + 1] = static_cast<float>(0.8 * v);
    }
    return new std::vector<uint8_t>(sound_test::EncodeOgg(rate, 2, samples, 0.4f));
  }();
  return *file;
}

// Throws the sound away and counts its bytes. Both methods return true, so the sink never asks for
// an early end.
class CountingSink : public PcmSink {
 public:
  bool Continue() override { return true; }
  bool Consume(const int16_t* samples, uint32_t bytes) override {
    total += bytes;
    benchmark::DoNotOptimize(samples[0]);
    return true;
  }
  uint64_t total = 0;
};

void BM_DecodeLoop(benchmark::State& state) {
  const auto& file = SixtySeconds();
  uint64_t bytes = 0;
  for (auto _ : state) {
    // Source, decoder and sink are new in each pass, so opening the file is timed too, as it is in
    // BM_OvRead.
    sound_test::BytesSource source(file);
    VorbisDecoder decoder;
    CountingSink sink;
    decoder.Open(&source);
    decoder.Decode(sink);
    bytes = sink.total;
  }
  // A stereo frame of 16-bit samples takes 4 bytes, so the full minute, 10,584,000 bytes, gives
  // 60. A different number here means the two decoders did not do the same work.
  state.counters["seconds_of_sound"] = static_cast<double>(bytes) / (44100.0 * 4);
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_DecodeLoop)->Unit(benchmark::kMillisecond);

// Borrows the bytes, which must outlive it. The position stays between 0 and the size, and
// ReadMemory relies on that when it subtracts.
struct MemoryFile {
  const std::vector<uint8_t>* bytes;
  size_t position;
};
// Follows fread: with 1000 bytes left, a request for 4096 items of size 1 copies 1000 and returns
// 1000, and the next call returns 0. A size of 0 copies nothing and skips the division.
size_t ReadMemory(void* out, size_t size, size_t count, void* self) {
  auto* f = static_cast<MemoryFile*>(self);
  size_t n = std::min(size * count, f->bytes->size() - f->position);
  std::memcpy(out, f->bytes->data() + f->position, n);
  f->position += n;
  return size ? n / size : 0;
}
// Follows fseek: in 5000 bytes, an offset of -100 from the end lands on 4900. The end itself is
// allowed; a target outside the bytes returns -1 and leaves the position as it was.
int SeekMemory(void* self, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(self);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->position)
                                                                  : static_cast<ogg_int64_t>(f->bytes->size());
  ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(f->bytes->size())) return -1;
  f->position = static_cast<size_t>(to);
  return 0;
}
long TellMemory(void* self) { return static_cast<long>(static_cast<MemoryFile*>(self)->position); }

void BM_OvRead(benchmark::State& state) {
  const auto& file = SixtySeconds();
  std::vector<char> out(32768);
  uint64_t bytes = 0;
  for (auto _ : state) {
    MemoryFile memory{&file, 0};
    OggVorbis_File vf;
    // The close callback is null because the bytes belong to SixtySeconds, so ov_clear frees only
    // the decoder's state.
    ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0) {
      state.SkipWithError("ov_open_callbacks failed");
      return;
    }
    // The loop below adds to the count, so it starts again from zero in each pass; the totals
    // after the timing multiply one pass by the iterations.
    bytes = 0;
    int section = 0;
    long n;
    // The arguments ask for little-endian, 16-bit, signed samples. ov_read returns the bytes
    // written, which may be far fewer than the buffer holds, 0 at the end and a negative number on
    // an error; the last two both end the loop.
    while ((n = ov_read(&vf, out.data(), static_cast<int>(out.size()), 0, 2, 1, &section)) > 0) {
      bytes += static_cast<uint64_t>(n);
      benchmark::DoNotOptimize(out[0]);
    }
    ov_clear(&vf);
  }
  state.counters["seconds_of_sound"] = static_cast<double>(bytes) / (44100.0 * 4);
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_OvRead)->Unit(benchmark::kMillisecond);

// One second of output with ten looping streams: music and voices at
// 44100 Hz, effects at 22050 Hz that need resampling.
void BM_MixTenStreams(benchmark::State& state) {
  platform::SoundMixer mixer;
  std::vector<std::unique_ptr<platform::SoundBuffer>> buffers;
  // Taken in turn by i % 3: four buffers get the first format and three get each of the others.
  const platform::PcmFormat formats[] = {{2, 44100, 16}, {1, 44100, 16}, {2, 22050, 16}};
  for (int i = 0; i < 10; ++i) {
    auto b = mixer.CreateBuffer(formats[i % 3], 131072);
    void* p = nullptr;
    uint32_t n = 0;
    b->Lock(0, 0, &p, &n, nullptr, nullptr);
    auto* s = static_cast<int16_t*>(p);
    // Each stream peaks at 3000, so even ten peaks together make 30000, within the 16-bit range.
    // The factor i + 1 gives each buffer its own wave.
    for (uint32_t k = 0; k < n / 2; ++k) s[k] = static_cast<int16_t>(3000 * std::sin(k * 0.01 * (i + 1)));
    b->SetVolume(-300 * (i % 4));
    b->Play(true);
    buffers.push_back(std::move(b));
  }
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    // Mix is asked for at most 1024 frames, what the output buffer holds in stereo. 44100 frames
    // take 43 full calls and a last one of 68.
    for (int done = 0; done < 44100; done += 1024) mixer.Mix(out.data(), std::min(1024, 44100 - done));
    benchmark::DoNotOptimize(out[0]);
  }
  // Real time per iteration is the cost of one second of sound: 10 ms would be 1 % of a core.
  state.counters["percent_of_core"] = benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixTenStreams)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
