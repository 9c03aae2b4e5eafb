// The streaming buffer: when it starts, how the writer waits, fades, the meter.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/sound/SoundLevelMeter.h"
#include "runtime/sound/SoundStreamBuffer.h"
#include "runtime/sound/VolumeToAttenuation.h"
#include "tests/support/SoundTestSupport.h"

using namespace sound_test;

namespace {
constexpr uint32_t kSegment = SoundStreamBuffer::kSegmentSize;
// Alternates -value and +value, so the samples sum to zero while their mean absolute value is
// exactly value. Segment(1000) starts -1000, 1000, which puts -1000 in the left channel and 1000
// in the right of a stereo buffer.
std::vector<int16_t> Segment(int16_t value) {
  std::vector<int16_t> s(kSegment / 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = i % 2 ? value : static_cast<int16_t>(-value);
  return s;
}
// Must return void because ASSERT_EQ leaves the function with a plain return; a short write ends
// this helper, not the test that called it.
void WriteSegment(SoundStreamBuffer& b, int16_t value) {
  auto s = Segment(value);
  ASSERT_EQ(b.Write(s.data(), kSegment), kSegment);
}
}  // namespace

TEST(VolumeToAttenuation, FollowsTheDecibelTable) {
  // Attenuation is in hundredths of a decibel, 2000 * log10(percent / 100), cut toward zero: 2
  // percent gives -3397.9 and so -3397. Percentages of 0 and below give the floor of -10000, those
  // above 100 give 0.
  struct Case {
    int percent;
    int32_t attenuation;
  } cases[] = {{-5, -10000}, {0, -10000}, {1, -4000}, {2, -3397}, {10, -2000}, {25, -1204},
               {50, -602},   {75, -249},  {99, -8},   {100, 0},     {101, 0},     {1000, 0}};
  for (const auto& c : cases) EXPECT_EQ(VolumeToAttenuation(c.percent), c.attenuation) << c.percent;
}

TEST(SoundStreamBuffer, CannotBeCreatedWithoutAReadyDevice) {
  SoundWorld world(false);
  SoundStreamBuffer buffer;
  EXPECT_FALSE(buffer.Create(soundDevice, 44100, 16, 2));
  EXPECT_FALSE(buffer.SetVolume(50));
  EXPECT_EQ(buffer.Write("abcd", 4), 0u);
}

TEST(SoundStreamBuffer, StartsPlayingWhenFifteenSegmentsAreQueued) {
  SoundWorld world;
  SoundStreamBuffer buffer;
  ASSERT_TRUE(buffer.Create(soundDevice, 44100, 16, 2));
  for (int i = 0; i < 14; ++i) WriteSegment(buffer, 100);
  EXPECT_FALSE(buffer.HasStarted());
  // A partial write fills the current segment only.
  std::vector<uint8_t> half(kSegment / 2);
  EXPECT_EQ(buffer.Write(half.data(), static_cast<uint32_t>(half.size())), kSegment / 2);
  // Half a segment is still free in the current one, so the call takes that much and returns it,
  // though a whole segment was asked for. The array holds no more than that half. This completes
  // the fifteenth segment and starts playback.
  EXPECT_EQ(buffer.Write(half.data(), kSegment), kSegment / 2);
  EXPECT_TRUE(buffer.HasStarted());
  EXPECT_TRUE(buffer.IsPlaying());
}

TEST(SoundStreamBuffer, AFullBufferMakesTheWriterWaitForTheCursorToLeaveASegment) {
  SoundWorld world;
  SoundStreamBuffer buffer;
  ASSERT_TRUE(buffer.Create(soundDevice, 44100, 16, 2));
  for (int i = 0; i < 15; ++i) WriteSegment(buffer, 100);
  std::atomic<int> written{0};
  std::thread writer([&] {
    auto s = Segment(200);
    while (written.load() < 2 * static_cast<int>(kSegment)) {
      uint32_t k = buffer.Write(s.data(), kSegment);
      written.fetch_add(static_cast<int>(k));
    }
  });
  // Still inside segment 0: nothing may be overwritten.
  world.Output().Render(1000);
  // 1000 frames of 4 bytes put the play cursor at byte 4000, still in the first segment.
  EXPECT_EQ(written.load(), 0);
  // Entering segment 1 frees segments 15 and 0.
  world.Output().Render(1100);
  writer.join();
  EXPECT_EQ(written.load(), 2 * static_cast<int>(kSegment));
  buffer.SignalStop();
  EXPECT_EQ(buffer.Write("abcd", 4), 0u);  // the stop event ends a wait at once
}

TEST(SoundStreamBuffer, FadesStepUntilTheirTarget) {
  SoundWorld world;
  // Direction 1 lowers and 0 raises; a target of -1 stands for the end of the range, 0 or 100. The
  // last step is cut to the target: from 20 up by 7 the volume goes 27, 34, 41, 48, then 50
  // instead of 55.
  struct Case {
    int from, direction, step, target, steps, end;
  } cases[] = {{100, 1, 1, -1, 100, 0}, {100, 0, 5, -1, 0, 100}, {20, 0, 7, 50, 5, 50},
               {60, 1, 25, 10, 2, 10},  {0, 0, 1, -1, 100, 100}};
  for (const auto& c : cases) {
    SoundStreamBuffer buffer;
    ASSERT_TRUE(buffer.Create(soundDevice, 44100, 16, 2));
    buffer.SetVolume(c.from);
    buffer.SetFade(c.direction, c.step, c.target);
    int steps = 0;
    // The cap of 1000 turns a fade that never ends into a failed step count instead of a hang.
    while (!buffer.IsFadeDone() && steps < 1000) {
      buffer.StepFade();
      ++steps;
    }
    EXPECT_EQ(steps, c.steps) << c.from << " " << c.direction << " " << c.step;
    EXPECT_EQ(buffer.GetVolume(), c.end);
    EXPECT_EQ(buffer.GetBuffer()->GetVolume(), VolumeToAttenuation(c.end));
    EXPECT_TRUE(buffer.StepFade());
  }
}

TEST(SoundStreamBuffer, TheMeterMeasuresEachSegmentAsItIsOverwrittenAfterPlaying) {
  SoundWorld world;
  SoundLevelMeter meter;
  SoundStreamBuffer buffer;
  ASSERT_TRUE(buffer.Create(soundDevice, 44100, 16, 2));
  buffer.SetMeter(&meter);
  world.Output().SetWriterWait(0);  // no writer thread here
  for (int i = 0; i < 15; ++i) WriteSegment(buffer, 1000);
  EXPECT_EQ(meter.segments.load(), 15);
  EXPECT_EQ(meter.level.load(), 0);  // what was overwritten was silence
  EXPECT_TRUE(meter.updated.load());
  world.Output().Render(2100);  // the cursor enters segment 1
  WriteSegment(buffer, 0);      // segment 15: never played, silent
  EXPECT_EQ(meter.level.load(), 0);
  WriteSegment(buffer, 0);      // segment 0: it played the 1000s
  // The meter reports the mean of the absolute samples, so the alternating -1000 and 1000 read as
  // 1000 and not 0.
  EXPECT_EQ(meter.level.load(), 1000);
  EXPECT_EQ(meter.segments.load(), 17);
}

TEST(SoundStreamBuffer, DrainCountsTheBytesWrittenAfterTheEnd) {
  SoundWorld world;
  SoundStreamBuffer buffer;
  ASSERT_TRUE(buffer.Create(soundDevice, 44100, 16, 2));
  buffer.SetDrainBytes(-1);
  EXPECT_EQ(buffer.GetDrainBytes(), 16u * kSegment);
  buffer.SetDrainBytes(5000);
  WriteSegment(buffer, 0);
  // One segment is larger than 5000 bytes, and the count stops at 0 instead of wrapping below it.
  EXPECT_EQ(buffer.GetDrainBytes(), 0u);
}
