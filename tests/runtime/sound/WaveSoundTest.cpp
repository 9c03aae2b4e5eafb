// WAVE clips: which headers load, and what a listener hears when they play.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/sound/WaveSound.h"
#include "tests/support/SoundTestSupport.h"

using namespace sound_test;

namespace {
// Writes x low byte first, as WAVE files need whatever the byte order of the host. The vector must
// already hold at + 4 bytes: nothing is appended.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}
void PutTag(std::vector<uint8_t>& v, size_t at, const char* tag) {
  for (size_t i = 0; tag[i]; ++i) v[at + i] = static_cast<uint8_t>(tag[i]);
}
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}
// A canonical clip of a tone.
std::vector<uint8_t> Wave(int rate, int channels, int bits, double frequency, double seconds, int amplitude = 12000) {
  size_t frames = static_cast<size_t>(rate * seconds);
  uint32_t block = static_cast<uint32_t>(channels * bits / 8);
  uint32_t dataSize = static_cast<uint32_t>(frames) * block;
  std::vector<uint8_t> v(44 + dataSize);
  PutTag(v, 0, "RIFF");
  // A RIFF size leaves out the first 8 bytes of the file, so 44 + dataSize becomes 36 + dataSize.
  Put32(v, 4, 36 + dataSize);
  PutTag(v, 8, "WAVEfmt ");
  Put32(v, 16, 16);
  Put16(v, 20, 1);
  Put16(v, 22, static_cast<uint16_t>(channels));
  Put32(v, 24, static_cast<uint32_t>(rate));
  Put32(v, 28, static_cast<uint32_t>(rate) * block);
  Put16(v, 32, static_cast<uint16_t>(block));
  Put16(v, 34, static_cast<uint16_t>(bits));
  PutTag(v, 36, "data");
  Put32(v, 40, dataSize);
  for (size_t i = 0; i < frames; ++i) {
    double s = std::sin(2 * M_PI * frequency * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) {
      // The byte position of channel c in frame i. With 16-bit stereo, channel 1 of frame 3 lies
      // at 44 + 3 * 4 + 2 = 58.
      size_t at = 44 + i * block + static_cast<size_t>(c * bits / 8);
      // 8-bit samples are unsigned around 128, 16-bit samples signed around 0. The amplitude is
      // divided by 256 to match: 12000 becomes about 47, so the bytes run from 81 to 175.
      if (bits == 8)
        v[at] = static_cast<uint8_t>(128 + std::lrint(s * amplitude / 256.0));
      else
        Put16(v, at, static_cast<uint16_t>(static_cast<int16_t>(std::lrint(s * amplitude))));
    }
  }
  return v;
}
}  // namespace

TEST(WaveSound, OnlyTheCanonicalHeaderOfAPlayableFormatLoads) {
  SoundWorld world;
  auto good = Wave(22050, 1, 16, 500, 0.1);
  auto withList = good;
  PutTag(withList, 36, "LIST");
  auto extended = good;
  Put32(extended, 16, 18);
  // The refused cases are the good clip with its fields or its length changed. The header-only
  // case still announces 4410 data bytes, 2205 frames of 2, with none behind it. The rate 0 case
  // also clears the byte rate, which keeps those two fields consistent.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool loads;
  } cases[] = {
      {"canonical 16-bit mono", good, true},
      {"canonical 8-bit stereo", Wave(11025, 2, 8, 500, 0.1), true},
      {"LIST before data", withList, false},
      {"18-byte format chunk", extended, false},
      {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 43), false},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 44), false},
      {"not RIFF", [&] { auto v = good; v[0] = 'X'; return v; }(), false},
      {"compressed format", [&] { auto v = good; Put16(v, 20, 2); return v; }(), false},
      {"no channels", [&] { auto v = good; Put16(v, 22, 0); return v; }(), false},
      {"six channels", [&] { auto v = good; Put16(v, 22, 6); return v; }(), false},
      {"24 bits", [&] { auto v = good; Put16(v, 34, 24); return v; }(), false},
      {"block align off", [&] { auto v = good; Put16(v, 32, 4); return v; }(), false},
      {"rate 0", [&] { auto v = good; Put32(v, 24, 0); Put32(v, 28, 0); return v; }(), false},
      {"data past the entry", [&] { auto v = good; Put32(v, 40, 0x7FFFFFF0); return v; }(), false},
  };
  for (const auto& c : cases) {
    BytesSource entry(c.bytes);
    WaveSound clip(soundDevice);
    EXPECT_EQ(clip.Load(&entry, "clip.wav"), c.loads) << c.name;
    EXPECT_EQ(clip.IsLoaded(), c.loads) << c.name;
  }
}

TEST(WaveSound, WithoutADeviceOrSourceNothingLoads) {
  SoundWorld world;
  BytesSource entry(Wave(22050, 1, 16, 500, 0.1));
  // Default-constructed, so it has no device and refuses even a valid entry. Play and Stop on an
  // empty clip report false.
  WaveSound noDevice;
  EXPECT_FALSE(noDevice.Load(&entry, "a.wav"));
  EXPECT_FALSE(noDevice.Play(false, 100));
  WaveSound clip(soundDevice);
  EXPECT_FALSE(clip.Load(nullptr, "a.wav"));
  EXPECT_FALSE(clip.Play(false, 100));
  EXPECT_FALSE(clip.Stop());
}

TEST(WaveSound, PlaysOnceAtItsVolumeAndRestartsFromTheBeginning) {
  SoundWorld world;
  BytesSource entry(Wave(22050, 2, 16, 700, 0.25));
  WaveSound clip(soundDevice);
  ASSERT_TRUE(clip.Load(&entry, "SEtest.wav"));
  ASSERT_TRUE(clip.Play(false, 50));
  EXPECT_TRUE(clip.IsPlaying());
  // 22050 output frames are 0.5 s, twice the clip, so it ends within the render and IsPlaying
  // turns false. The 22050 Hz clip is stretched to the output's 44100 Hz: 0.25 s come out as 11025
  // samples.
  auto left = Channel(world.Output().Render(22050), 0);
  auto range = AudibleRange(left, 100);
  EXPECT_NEAR(static_cast<double>(range.second - range.first), 0.25 * 44100, 50);
  EXPECT_NEAR(Frequency(left, range.first, range.second), 700, 5);
  // Volume 50 is an attenuation of -602, which halves the amplitude: 12000 / sqrt(2) * 0.5 is
  // about 4243.
  EXPECT_NEAR(Rms(left, range.first, range.second), 12000 / std::sqrt(2.0) * 0.5, 150);
  EXPECT_FALSE(clip.IsPlaying());
  // Halfway through, a second Play starts again from the start.
  clip.Play(false, 100);
  world.Output().Render(4410);
  clip.Play(false, 100);
  auto again = Channel(world.Output().Render(22050), 0);
  auto range2 = AudibleRange(again, 100);
  EXPECT_LE(range2.first, 1u);  // the tone starts at a zero crossing
  // Had the clip gone on from where it was, 6615 of its 11025 output samples would be left after
  // the 4410 already rendered; the full length proves the restart.
  EXPECT_NEAR(static_cast<double>(range2.second), 0.25 * 44100, 50);
}

TEST(WaveSound, LoopsUntilStoppedAndPlaysSilentlyAtVolumeZero) {
  SoundWorld world;
  BytesSource entry(Wave(44100, 1, 16, 441, 0.1));
  WaveSound clip(soundDevice);
  ASSERT_TRUE(clip.Load(&entry, "loop.wav"));
  ASSERT_TRUE(clip.Play(true, 100));
  // One second of output from a 0.1 s clip takes ten passes, so a gap at a seam would show up as a
  // longer quiet run.
  auto heard = Channel(world.Output().Render(44100), 0);
  EXPECT_LE(LongestQuietRun(heard, 0, heard.size()), 2u);
  EXPECT_TRUE(clip.IsPlaying());
  EXPECT_TRUE(clip.Stop());
  EXPECT_FALSE(clip.IsPlaying());
  // Volume 0 does not refuse the playback: the clip runs at the floor attenuation of -10000 and
  // can be turned up later with SetVolume.
  ASSERT_TRUE(clip.Play(true, 0));
  EXPECT_EQ(clip.GetBuffer()->GetVolume(), -10000);
  EXPECT_EQ(AudibleRange(world.Output().Render(4410), 0).second, 0u);
  EXPECT_TRUE(clip.SetVolume(100));
  EXPECT_EQ(clip.GetBuffer()->GetVolume(), 0);
}

TEST(WaveSound, LoadingASecondEntryReplacesTheFirstAndKeepsTheDevice) {
  SoundWorld world;
  BytesSource first(Wave(44100, 1, 16, 441, 0.1));
  BytesSource second(Wave(44100, 2, 16, 882, 0.2));
  WaveSound clip(soundDevice);
  ASSERT_TRUE(clip.Load(&first, "a.wav"));
  clip.Play(true, 100);
  ASSERT_TRUE(clip.Load(&second, "b.wav"));
  EXPECT_FALSE(clip.IsPlaying());
  // 0.2 s at 44100 Hz are 8820 frames of 4 bytes, 35280 bytes in all, the size of the second clip.
  EXPECT_EQ(clip.GetBuffer()->Size(), 0.2 * 44100 * 4);
  clip.Play(false, 100);
  auto left = Channel(world.Output().Render(22050), 0);
  auto range = AudibleRange(left, 100);
  EXPECT_NEAR(Frequency(left, range.first, range.second), 882, 5);
  // A failed load leaves the clip empty but still on its device.
  BytesSource broken(std::vector<uint8_t>(10));
  // Ten bytes are less than the 44-byte header. The old sound is given up although the new one
  // cannot be loaded.
  EXPECT_FALSE(clip.Load(&broken, "c.wav"));
  EXPECT_FALSE(clip.IsLoaded());
  ASSERT_TRUE(clip.Load(&first, "a.wav"));
}
