// The platform end: events, and what the mixer makes of buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/SoundMixer.h"
#include "platform/headless/HeadlessSoundOutput.h"
#include "tests/support/SoundTestSupport.h"

using namespace sound_test;

// c is set before b, yet index 1 comes first: the order in the array decides, not the order of
// setting. Each wait resets only the event it returns, so the second call still finds c and the
// third runs into its timeout.
TEST(Event, WaitForAnyTakesTheLowestSetEventAndResetsIt) {
  platform::Event a, b, c;
  platform::Event* all[] = {&a, &b, &c};
  c.Set();
  b.Set();
  EXPECT_EQ(platform::WaitForAny(all, 3, 0), 1);
  EXPECT_EQ(platform::WaitForAny(all, 3, 0), 2);
  EXPECT_EQ(platform::WaitForAny(all, 3, 10), -1);
}

// The thread sets b only once a waiter is seen, so the test covers waking a sleeping wait, not
// finding an event already set. The waiter must be gone again afterwards.
TEST(Event, ASetFromAnotherThreadWakesTheWait) {
  platform::Event a, b;
  platform::Event* all[] = {&a, &b};
  std::thread setter([&] {
    while (!b.HasWaiter()) std::this_thread::yield();
    b.Set();
  });
  EXPECT_EQ(platform::WaitForAny(all, 2, 5000), 1);
  setter.join();
  EXPECT_FALSE(b.HasWaiter());
}

namespace {
// Fills a 16-bit buffer with the same sine in every channel. It relies on Lock with offset and
// size 0 giving the whole buffer in one piece, since all frames are written through the first
// pointer.
std::unique_ptr<platform::SoundBuffer> ToneBuffer(platform::HeadlessSoundOutput& out, int rate, int channels,
                                                  double frequency, double seconds, int amplitude) {
  platform::PcmFormat format{channels, rate, 16};
  size_t frames = static_cast<size_t>(rate * seconds);
  auto buffer = out.CreateBuffer(format, static_cast<uint32_t>(frames * channels * 2));
  void* p = nullptr;
  uint32_t n = 0;
  buffer->Lock(0, 0, &p, &n, nullptr, nullptr);
  auto* s = static_cast<int16_t*>(p);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[i * channels + c] = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * frequency * i / rate));
  buffer->Unlock(p, n, nullptr, 0);
  return buffer;
}
}  // namespace

// The render runs 4410 frames past the second of sound, so its end falls inside and its length can
// be measured. Without resampling, the 22050 Hz tone would be heard at 1000 Hz for half a second.
// A sine of amplitude 10000 has an RMS of about 7071.
TEST(Mixer, ResamplesEveryRateAndChannelCountToStereoAt44100) {
  struct Case {
    int rate, channels;
  } cases[] = {{44100, 2}, {44100, 1}, {22050, 2}, {22050, 1}, {11025, 1}};
  for (const auto& c : cases) {
    platform::HeadlessSoundOutput out;
    ASSERT_TRUE(out.Open());
    auto buffer = ToneBuffer(out, c.rate, c.channels, 500.0, 1.0, 10000);
    buffer->Play(false);
    auto heard = out.Render(44100 + 4410);
    for (int side = 0; side < 2; ++side) {
      auto ch = Channel(heard, side);
      auto range = AudibleRange(ch);
      SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channel(s), side " << side);
      EXPECT_NEAR(Frequency(ch, range.first, range.second), 500.0, 2.0);
      EXPECT_NEAR(Rms(ch, range.first, range.second), 10000 / std::sqrt(2.0), 150.0);
      // One second of source is one second heard.
      EXPECT_NEAR(static_cast<double>(range.second - range.first), 44100.0, 100.0);
    }
    EXPECT_FALSE(buffer->IsPlaying());
  }
}

// The gain is 10 to the power of volume / 2000, so -602 gives about 0.5 and -2000 gives 0.1.
// Buffer and master volumes add: -1204 in all gives 0.25. At -10000 the remainder is far below the
// tolerance.
TEST(Mixer, BufferAndMasterVolumesAreHundredthsOfDecibel) {
  struct Case {
    int32_t buffer, master;
    double gain;
  } cases[] = {{0, 0, 1.0}, {-602, 0, 0.5}, {0, -602, 0.5}, {-602, -602, 0.25}, {-2000, 0, 0.1}, {-10000, 0, 0.0}};
  for (const auto& c : cases) {
    platform::HeadlessSoundOutput out;
    out.Open();
    out.SetMasterVolume(c.master);
    auto buffer = ToneBuffer(out, 44100, 2, 1000.0, 0.5, 20000);
    buffer->SetVolume(c.buffer);
    buffer->Play(false);
    auto left = Channel(out.Render(22050), 0);
    EXPECT_NEAR(Rms(left, 0, left.size()), 20000 / std::sqrt(2.0) * c.gain, 150.0) << c.buffer << " " << c.master;
  }
}

// At 4 bytes a frame, position 2000 is frame 500. The first 400 frames pass neither position, and
// starting at 0 does not count as passing it. The next 200 cross frame 500, and the last 500 reach
// 1100, which wraps to frame 100, byte 400.
TEST(Mixer, ALoopingBufferWrapsAndSetsTheEventOfEachPositionItPasses) {
  platform::HeadlessSoundOutput out;
  out.Open();
  platform::PcmFormat format{2, 44100, 16};
  out.SetWriterWait(0);  // no writer sleeps on these events
  auto buffer = out.CreateBuffer(format, 4000);  // 1000 frames
  platform::Event at0, at2000;
  ASSERT_TRUE(buffer->SetNotificationPositions({{0, &at0}, {2000, &at2000}}));
  buffer->Play(true);
  out.Render(400);
  EXPECT_FALSE(at0.IsSet());
  EXPECT_FALSE(at2000.IsSet());
  out.Render(200);
  EXPECT_TRUE(at2000.IsSet());
  EXPECT_FALSE(at0.IsSet());
  out.Render(500);  // past the end: wraps to 100
  EXPECT_TRUE(at0.IsSet());
  EXPECT_TRUE(buffer->IsPlaying());
  uint32_t cursor = 0;
  buffer->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 400u);
}

// The refused cases are no channels, three channels, 12 bits, a rate of 0 and an empty buffer. A
// single 8-bit mono frame is enough to be accepted.
TEST(Mixer, RefusesFormatsItCannotPlay) {
  platform::HeadlessSoundOutput out;
  out.Open();
  EXPECT_EQ(out.CreateBuffer({0, 44100, 16}, 1024), nullptr);
  EXPECT_EQ(out.CreateBuffer({3, 44100, 16}, 1024), nullptr);
  EXPECT_EQ(out.CreateBuffer({2, 44100, 12}, 1024), nullptr);
  EXPECT_EQ(out.CreateBuffer({2, 0, 16}, 1024), nullptr);
  EXPECT_EQ(out.CreateBuffer({2, 44100, 16}, 0), nullptr);
  EXPECT_NE(out.CreateBuffer({1, 8000, 8}, 1), nullptr);
}

TEST(Mixer, AClosedOrFailingOutputMakesNoBuffers) {
  platform::HeadlessSoundOutput out;
  out.SetOpenFails(true);
  EXPECT_FALSE(out.Open());
  EXPECT_EQ(out.CreateBuffer({2, 44100, 16}, 1024), nullptr);
}

// The audio thread mixes while the owner lets buffers and their events go: an
// event is never signalled once its buffer is gone (the sanitizer builds see it).
TEST(Mixer, EventsAreNeverSignalledAfterTheirBufferIsGone) {
  platform::SoundMixer mixer;
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    int16_t out[2 * 64];
    while (!stop.load()) mixer.Mix(out, 64);
  });
  const platform::PcmFormat format{2, 44100, 16};
  for (int i = 0; i < 2000; ++i) {
    // The event lives on the heap and is freed every round, so a late signal would touch freed
    // memory.
    auto event = std::make_unique<platform::Event>();
    std::unique_ptr<platform::SoundBuffer> buffer = mixer.CreateBuffer(format, 256);
    ASSERT_NE(buffer, nullptr);
    // 256 bytes are 64 frames, as many as one Mix call asks for, so a looping buffer passes both
    // positions in about every mix.
    buffer->SetNotificationPositions({{0, event.get()}, {128, event.get()}});
    buffer->Play(true);
    std::this_thread::yield();
    // The buffer holds plain pointers to the event, so it has to go first.
    buffer.reset();
    event.reset();
  }
  stop.store(true);
  audio.join();
}

namespace {
// A buffer of the format filled with a deterministic rough signal (so that
// neighbouring samples differ), playing.
std::unique_ptr<platform::SoundBuffer> RoughBuffer(platform::SoundMixer& mixer, const platform::PcmFormat& format,
                                                   uint32_t bytes, bool loop, int32_t volume) {
  auto buffer = mixer.CreateBuffer(format, bytes);
  void* p = nullptr;
  uint32_t n = 0;
  buffer->Lock(0, 0, &p, &n, nullptr, nullptr);
  auto* s = static_cast<uint8_t*>(p);
  // Seeding from the length gives two buffers of the same size identical contents, which the
  // comparison of two mixers needs.
  uint32_t seed = bytes;
  // The top byte is taken because the low bits of such a generator repeat after short periods. The
  // unsigned product wraps by definition.
  for (uint32_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  buffer->SetVolume(volume);
  buffer->Play(loop);
  return buffer;
}
}  // namespace

// Long requests are mixed many samples a step; one frame a request never is.
// Both give the same samples for every format, rate, length, loop and gain,
// clamping included.
TEST(Mixer, ALongRequestGivesTheSamplesOfOneFrameRequests) {
  // Sizes are bytes per frame times frames. Within the 3001 frames rendered, each looping case
  // wraps at least once and each other case runs out, for example 500 frames at 22050 Hz after
  // 1000 output frames, so both endings are compared.
  struct Case {
    platform::PcmFormat format;
    uint32_t bytes;
    bool loop;
    int32_t volume;
  } cases[] = {
      {{2, 44100, 16}, 4 * 1001, true, 0},    {{1, 44100, 16}, 2 * 777, true, -300},
      {{2, 22050, 16}, 4 * 999, true, -600},  {{1, 22050, 16}, 2 * 500, false, 0},
      {{2, 32000, 16}, 4 * 1234, false, -100}, {{2, 48000, 16}, 4 * 613, true, 0},
      {{2, 11025, 8}, 2 * 300, true, 0},      {{1, 8000, 8}, 257, false, -900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format.samplesPerSecond << " Hz, " << c.format.channels << " channel(s), "
                                    << c.format.bitsPerSample << " bits");
    platform::SoundMixer whole, single;
    // Three of the same, so that loud parts clamp.
    std::vector<std::unique_ptr<platform::SoundBuffer>> keep;
    for (int k = 0; k < 3; ++k) {
      keep.push_back(RoughBuffer(whole, c.format, c.bytes, c.loop, c.volume));
      keep.push_back(RoughBuffer(single, c.format, c.bytes, c.loop, c.volume));
    }
    const int frames = 3001;
    std::vector<int16_t> a(2 * frames), b(2 * frames);
    whole.Mix(a.data(), frames);
    // One frame a call makes the mixer carry its position, fractions included, from call to call;
    // any drift would show as a differing sample.
    for (int i = 0; i < frames; ++i) single.Mix(b.data() + 2 * i, 1);
    EXPECT_EQ(a, b);
  }
}

// At the output rate a buffer's samples come out as they are; at half the
// rate every other frame lies halfway between its neighbours.
TEST(Mixer, SamplesPassUnchangedAtTheOutputRateAndHalfwayAtHalfIt) {
  for (const int rate : {44100, 22050}) {
    SCOPED_TRACE(rate);
    platform::SoundMixer mixer;
    auto buffer = mixer.CreateBuffer({2, rate, 16}, 4 * 64);
    void* p = nullptr;
    uint32_t n = 0;
    buffer->Lock(0, 0, &p, &n, nullptr, nullptr);
    auto* s = static_cast<int16_t*>(p);
    for (int i = 0; i < 64; ++i) {
      s[2 * i] = static_cast<int16_t>(100 * i - 3000);
      // The curve makes neighbouring steps unequal, so using the wrong neighbour shows. Values
      // leave the 16-bit range only from frame 41 on, beyond the frames compared.
      s[2 * i + 1] = static_cast<int16_t>(-20 * i * i);
    }
    buffer->Play(false);
    std::vector<int16_t> out(2 * 40);
    mixer.Mix(out.data(), 40);
    for (int i = 0; i < 40; ++i) {
      const int f = rate == 44100 ? i : i / 2;
      const bool between = rate == 22050 && i % 2 == 1;
      // At 22050 Hz, output 3 lies between source frames 1 and 2: left (-2900 - 2800) / 2 = -2850,
      // right (-20 - 80) / 2 = -50.
      const double left = between ? (s[2 * f] + s[2 * f + 2]) / 2.0 : s[2 * f];
      const double right = between ? (s[2 * f + 1] + s[2 * f + 3]) / 2.0 : s[2 * f + 1];
      EXPECT_EQ(out[2 * i], static_cast<int16_t>(std::lrint(left))) << i;
      EXPECT_EQ(out[2 * i + 1], static_cast<int16_t>(std::lrint(right))) << i;
    }
  }
}
