// The stream player as a listener hears it: tones encoded here, decoded by
// the player's thread, mixed by the headless output.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

#include <ogg/ogg.h>

#include "runtime/base/Clocks.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/sound/SoundLevelMeter.h"
#include "runtime/sound/VorbisDecoder.h"
#include "runtime/sound/VorbisStream.h"
#include "tests/support/SoundTestSupport.h"

using namespace sound_test;

namespace {
// Sets the identification header's channel count to 0 and mends the page's checksum.
void ZeroTheChannelCount(std::vector<uint8_t>& ogg) {
  ogg_page page;
  page.header = ogg.data();
  // An Ogg page header is 27 fixed bytes followed by a table whose length stands in byte 26. The
  // body length is the sum of that table's entries, so both sizes come from the page itself.
  page.header_len = 27 + ogg[26];
  page.body = ogg.data() + page.header_len;
  page.body_len = 0;
  for (int i = 0; i < ogg[26]; ++i) page.body_len += ogg[27 + i];
  // The channel count follows the packet type (1 byte), the word vorbis (6) and the version (4),
  // which puts it at offset 11. Without a new checksum libogg would discard the page and the
  // decoder would never see the zero.
  page.body[11] = 0;
  ogg_page_checksum_set(&page);
}

double Seconds(size_t samples) { return static_cast<double>(samples) / 44100.0; }

// Renders until the player has finished, at most limit seconds of real time.
bool RenderUntilFinished(SoundWorld& world, VorbisStream& player, std::vector<int16_t>* heard, double limit = 10) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(limit * 1000));
  // The loop ends when the player finishes or when the real-time deadline passes, which keeps a
  // player that never ends from hanging the test. Playback advances as the loop renders, 0.1 s at
  // a time.
  while (!player.IsFinished() && std::chrono::steady_clock::now() < deadline) {
    auto part = world.Listen(0.1);
    if (heard) heard->insert(heard->end(), part.begin(), part.end());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return player.IsFinished();
}
}  // namespace

TEST(VorbisDecoder, SamplesAreTruncatedAndClamped) {
  // Scales by 32767 and cuts toward zero: 0.5 gives 16383.5 and so 16383. Clamping comes at the
  // 16-bit limits, so -1.0 gives -32767 while -1.5 reaches -32768.
  struct Case {
    float x;
    int16_t s;
  } cases[] = {{0.0f, 0},       {1.0f, 32767},    {-1.0f, -32767}, {1.5f, 32767},
               {-1.5f, -32768}, {0.5f, 16383},    {-0.5f, -16383}, {0.99999f, 32766}};
  for (const auto& c : cases) EXPECT_EQ(VorbisDecoder::ToSample(c.x), c.s) << c.x;
}

TEST(VorbisStream, AToneIsHeardAtItsFrequencyAndLevelFromStartToEnd) {
  SoundWorld world;
  // 0.3693 s at 22050 Hz stereo ends 8000 bytes into a segment: the case in
  // which stopping one segment early would cut the most.
  struct Case {
    int rate, channels;
    double seconds, frequency;
  } cases[] = {{44100, 1, 0.8, 440.0}, {22050, 2, 0.3693, 1000.0}, {44100, 2, 1.2, 660.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.channels << " ch");
    BytesSource entry(EncodeOgg(c.rate, c.channels, Tone(c.rate, c.channels, c.frequency, 0.5, c.seconds)));
    // The player works on its own thread from here on. It is declared after its source, so it is
    // destroyed first and the source is still there while the player shuts down.
    VorbisStream player(&entry, nullptr, c.rate, c.channels, false, 100);
    EXPECT_EQ(player.GetState(), VorbisStream::kPlaying);
    std::vector<int16_t> heard;
    ASSERT_TRUE(RenderUntilFinished(world, player, &heard));
    EXPECT_EQ(player.GetState(), VorbisStream::kStopped);
    auto left = Channel(heard, 0);
    auto range = AudibleRange(left, 500);
    ASSERT_LT(range.first, range.second);
    EXPECT_NEAR(Seconds(range.second - range.first), c.seconds, 0.004);
    EXPECT_NEAR(Frequency(left, range.first, range.second), c.frequency, c.frequency * 0.01);
    // A sine of amplitude A has an RMS of A / sqrt(2), here about 11585. The 2000 samples left out
    // at each end keep the edges from lowering the figure.
    EXPECT_NEAR(Rms(left, range.first + 2000, range.second - 2000), 0.5 * 32767 / std::sqrt(2.0), 600.0);
    // A run of one quiet sample is a zero crossing; a gap between two segments would be longer.
    EXPECT_EQ(LongestQuietRun(left, range.first, range.second), 1u);
  }
}

TEST(VorbisStream, AnIntroPlaysOnceThenTheBodyLoopsWithoutAGap) {
  SoundWorld world;
  // Whole cycles in each part, so a seamless loop keeps the wave continuous.
  BytesSource intro(EncodeOgg(44100, 2, Tone(44100, 2, 441.0, 0.5, 0.5)));
  BytesSource body(EncodeOgg(44100, 2, Tone(44100, 2, 882.0, 0.5, 0.5)));
  VorbisStream player(&intro, &body, 44100, 2, true, 100);
  auto heard = Channel(world.Listen(3.5), 0);
  // A looping player does not finish by itself, so the thread is stopped before IsFinished is
  // checked.
  player.StopThread();
  EXPECT_TRUE(player.IsFinished());
  auto range = AudibleRange(heard, 500);
  ASSERT_GT(range.second, range.first + 3 * 44100);
  // The intro's 0.5 s are 22050 samples. Both frequency windows keep 500 samples away from that
  // point, so each one measures a single tone.
  size_t seam = range.first + 22050;
  EXPECT_NEAR(Frequency(heard, range.first, seam - 500), 441.0, 3.0);
  EXPECT_NEAR(Frequency(heard, seam + 500, range.second), 882.0, 3.0);
  EXPECT_LE(LongestQuietRun(heard, range.first, range.second), 2u);
  // The level holds through every seam.
  for (size_t at = range.first; at + 441 < range.second; at += 441)
    ASSERT_NEAR(Rms(heard, at, at + 441), 0.5 * 32767 / std::sqrt(2.0), 1500.0) << Seconds(at - range.first);
}

TEST(VorbisStream, ASinglePartLoopsOnItself) {
  SoundWorld world;
  BytesSource entry(EncodeOgg(44100, 1, Tone(44100, 1, 441.0, 0.5, 0.2)));
  VorbisStream player(&entry, nullptr, 44100, 1, true, 100);
  auto heard = Channel(world.Listen(1.5), 0);
  player.StopThread();
  auto range = AudibleRange(heard, 500);
  // More than 1.0 s of sound from a 0.2 s entry takes more than five passes.
  EXPECT_GT(Seconds(range.second - range.first), 1.0);
  EXPECT_LE(LongestQuietRun(heard, range.first, range.second), 2u);
  EXPECT_GT(entry.reads, 5);
}

TEST(VorbisStream, EntriesWithoutAudioEndThePlayerCleanlyAndAtOnce) {
  SoundWorld world;
  auto tone = EncodeOgg(44100, 2, Tone(44100, 2, 440, 0.5, 1.0));
  std::vector<uint8_t> garbage(40000);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 7919 % 251);
  // The first Ogg page, with the identification header, takes 58 bytes: 28 of page header and 30
  // of packet. A cut at 60 leaves that header whole and ends just inside the next page.
  std::vector<uint8_t> truncated(tone.begin(), tone.begin() + 60);
  std::vector<uint8_t> zeroChannels = tone;
  ZeroTheChannelCount(zeroChannels);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"empty", {}},
               {"garbage", garbage},
               {"truncated", truncated},
               {"zero channels", zeroChannels},
               {"headers only", EncodeOgg(44100, 2, {})},
               {"short garbage", {'O', 'g', 'g', 'S', 0, 1, 2}}};
  for (const auto& c : cases) {
    for (bool loop : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (loop ? " looping" : ""));
      BytesSource entry(c.bytes);
      // When looping, the same entry serves as both parts, so a part without audio is followed by
      // another one. The player has to end there instead of restarting without end.
      VorbisStream player(&entry, loop ? &entry : nullptr, 44100, 2, loop, 100);
      std::vector<int16_t> heard;
      ASSERT_TRUE(RenderUntilFinished(world, player, &heard, 3.0));
      EXPECT_EQ(player.GetState(), VorbisStream::kStopped);
      EXPECT_EQ(AudibleRange(heard).second, 0u);
      auto start = std::chrono::steady_clock::now();
      player.StopThread();
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    }
  }
}

TEST(VorbisStream, CorruptDataInTheMiddleStopsThePlayback) {
  SoundWorld world;
  auto bytes = EncodeOgg(44100, 2, Tone(44100, 2, 440, 0.5, 4.0));
  // XOR with a non-zero value is certain to change each of the 3000 bytes. Looping is on, so the
  // playback would run into the time limit if the damage did not stop it.
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 3000; ++i) bytes[i] ^= 0x5A;
  BytesSource entry(bytes);
  VorbisStream player(&entry, nullptr, 44100, 2, true, 100);
  std::vector<int16_t> heard;
  ASSERT_TRUE(RenderUntilFinished(world, player, &heard, 8.0));
  EXPECT_EQ(player.GetState(), VorbisStream::kStopped);
  EXPECT_LT(Seconds(AudibleRange(Channel(heard, 0)).second), 4.0);
}

TEST(VorbisStream, FadeOutLowersTheVolumeStepByStepAndEndsThePlayer) {
  SoundWorld world;
  BytesSource entry(EncodeOgg(44100, 2, Tone(44100, 2, 441.0, 0.5, 1.0)));
  VorbisStream player(&entry, nullptr, 44100, 2, true, 100);
  auto before = Channel(world.Listen(1.0), 0);
  EXPECT_TRUE(player.FadeOut(2, 1, -1));
  EXPECT_EQ(player.GetState(), VorbisStream::kFadingOut);
  EXPECT_TRUE(player.FadeOut(2, 5, -1));  // one already runs: nothing changes
  std::vector<int> volumes;
  for (int i = 0; i < 600 && !player.IsFinished(); ++i) {
    world.Listen(0.02);
    // Sampled from outside while the player steps the volume, so two readings may be equal and
    // some steps may be missed. That is why the checks ask for no rise and for more than 20
    // distinct values, not for each step.
    volumes.push_back(player.GetSoundBuffer()->GetVolume());
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  EXPECT_TRUE(player.IsFinished());
  EXPECT_EQ(player.GetState(), VorbisStream::kStopped);
  ASSERT_FALSE(volumes.empty());
  for (size_t i = 1; i < volumes.size(); ++i) EXPECT_LE(volumes[i], volumes[i - 1]);
  EXPECT_GT(std::set<int>(volumes.begin(), volumes.end()).size(), 20u);  // in steps, not at once
  EXPECT_EQ(player.GetSoundBuffer()->GetVolume(), 0);
  EXPECT_FALSE(player.FadeIn(2, 1, -1));
  EXPECT_FALSE(player.FadeOut(2, 1, -1));
}

TEST(VorbisStream, FadeInRisesToItsTargetAndReturnsToPlaying) {
  SoundWorld world;
  BytesSource entry(EncodeOgg(44100, 2, Tone(44100, 2, 441.0, 0.5, 1.0)));
  VorbisStream player(&entry, nullptr, 44100, 2, true, 0);
  ASSERT_TRUE(player.FadeIn(1, 10, 50));
  EXPECT_EQ(player.GetState(), VorbisStream::kFadingIn);
  for (int i = 0; i < 500 && player.GetState() != VorbisStream::kPlaying; ++i) {
    world.Listen(0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  EXPECT_EQ(player.GetState(), VorbisStream::kPlaying);
  EXPECT_EQ(player.GetSoundBuffer()->GetVolume(), 50);
  player.StopThread();
}

TEST(VorbisStream, AVoiceDrivesItsMeterAndResetsItAtTheEnd) {
  SoundWorld world;
  SoundLevelMeter meter;
  BytesSource entry(EncodeOgg(44100, 1, Tone(44100, 1, 300.0, 0.5, 1.5)));
  VorbisStream player(&entry, nullptr, 44100, 1, false, 100, &meter);
  int maxLevel = 0;
  int lastSegments = 0;
  bool rising = true;
  for (int i = 0; i < 100 && !player.IsFinished(); ++i) {
    world.Listen(0.1);
    // The level is read only while updated is set, because the end of playback resets both.
    // Keeping the maximum passes over the quieter readings at the start and the end.
    if (meter.updated.load()) maxLevel = std::max(maxLevel, meter.level.load());
    rising = rising && meter.segments.load() >= lastSegments;
    lastSegments = meter.segments.load();
  }
  ASSERT_TRUE(player.IsFinished());
  EXPECT_TRUE(rising);
  // The mean of |0.5 sin| is 0.5 * 2 / pi of full scale.
  EXPECT_NEAR(maxLevel, 0.5 * 32767 * 2 / M_PI, 400);
  EXPECT_FALSE(meter.updated.load());
  EXPECT_EQ(meter.level.load(), 0);
  // The segment count is kept through the reset. More than 16 means the whole ring was overwritten
  // at least once, so the meter measured sound that had played.
  EXPECT_GT(meter.segments.load(), 16);
}

TEST(VorbisStream, WithoutADeviceOrAnEntryThePlayerIsFinishedAtOnce) {
  {
    // Scoped so that this world ends before the next one is built: the player takes the device
    // from shared state and not from an argument.
    SoundWorld world(false);
    BytesSource entry(EncodeOgg(44100, 2, Tone(44100, 2, 441.0, 0.5, 0.2)));
    VorbisStream player(&entry, nullptr, 44100, 2, false, 100);
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(player.GetState(), VorbisStream::kStopped);
    EXPECT_FALSE(player.FadeIn(2, 1, -1));
  }
  SoundWorld world;
  VorbisStream player(nullptr, nullptr, 44100, 2, false, 100);
  EXPECT_TRUE(player.IsFinished());
  // A format the output cannot play: no buffer, nothing decoded.
  BytesSource entry(EncodeOgg(44100, 2, Tone(44100, 2, 441.0, 0.5, 0.2)));
  VorbisStream odd(&entry, nullptr, 44100, 5, false, 100);
  EXPECT_TRUE(odd.IsFinished());
  // The buffer is created before the entry is read, so a refused format of 5 channels costs no
  // read.
  EXPECT_EQ(entry.reads, 0);
}

TEST(VorbisStream, StoppingALongTrackJoinsItsThreadPromptly) {
  SoundWorld world;
  BytesSource entry(EncodeOgg(44100, 2, Tone(44100, 2, 441.0, 0.5, 3.0)));
  VorbisStream player(&entry, nullptr, 44100, 2, true, 100);
  world.Listen(0.5);
  auto start = std::chrono::steady_clock::now();
  player.StopThread();
  // The thread may be waiting for room in a full buffer; the stop must end that wait promptly and
  // not let the track play on.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_TRUE(player.IsFinished());
  EXPECT_EQ(player.GetState(), VorbisStream::kStopped);
  EXPECT_FALSE(player.GetSoundBuffer()->IsPlaying());
}
