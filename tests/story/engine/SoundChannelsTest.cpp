// The sound channels on their own, through the real player manager and the
// headless mixer: which archive and format each channel plays, what a failed
// start says, and how the voice is let go.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/sound/VorbisStream.h"
#include "story/engine/SoundChannels.h"
#include "tests/story/StoryFixture.h"
#include "tests/support/SoundTestSupport.h"

namespace {

using namespace sound_test;

class SoundChannelsTest : public ScriptArchiveTest {
 protected:
  // The strength of one frequency in the left channel of a rendering
  // (Goertzel), relative to a full-scale sine.
  static double Strength(const std::vector<int16_t>& stereo, double frequency) {
    const std::vector<int16_t> left = Channel(stereo, 0);
    const double w = 2 * M_PI * frequency / 44100;
    double s1 = 0, s2 = 0;
    for (int16_t v : left) {
      const double s = v / 32768.0 + 2 * std::cos(w) * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    return 2 * std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / static_cast<double>(left.size());
  }

  SoundWorld world;
  CVorbisPlayerManager players;
};

TEST_F(SoundChannelsTest, WithoutPlayersEveryStartFailsUnderItsChannelsOperation) {
  struct Case {
    SoundChannel channel;
    const char* line;
  };
  const Case cases[] = {
      {SoundChannel::kMusic, "ScriptEngine::cmdif_PlayBGM() : x.ogg cannot be played.\n"},
      {SoundChannel::kEffect1, "ScriptEngine::cmdif_PlaySE() : x.ogg cannot be played.\n"},
      {SoundChannel::kEffect2, "ScriptEngine::cmdif_PlaySE2() : x.ogg cannot be played.\n"},
      {SoundChannel::kVoice, "ScriptEngine::PlayVoice() : x.ogg cannot be played.\n"},
  };
  for (const Case& c : cases) {
    SoundChannels channels(nullptr);
    log.Clear();
    channels.Start(c.channel, "x.ogg", false, 100, 0);
    EXPECT_EQ(CountLogged(c.line), 1) << c.line;
    EXPECT_EQ(CountLogged("cannot be played"), 1) << c.line;
    EXPECT_EQ(channels.Slot(c.channel), -1);
    EXPECT_EQ(channels.Playing(c.channel), nullptr);
    EXPECT_FALSE(channels.IsVoicePlaying());
  }
}

// The same name in the music (5), voice (6) and effect archives (7, 8), each
// a tone of its own in the format of its kind: music 44100 Hz stereo,
// effects 22050 Hz stereo, voices 44100 Hz mono. A channel reading another
// archive plays another tone; one taking another format plays its tone at
// another pitch.
TEST_F(SoundChannelsTest, EachChannelPlaysItsOwnArchiveInItsKindsFormat) {
  struct Case {
    SoundChannel channel;
    int archive, rate, channels;
    double tone;
  };
  const Case cases[] = {
      {SoundChannel::kMusic, 5, 44100, 2, 500},
      {SoundChannel::kVoice, 6, 44100, 1, 900},
      {SoundChannel::kEffect1, 7, 22050, 2, 1300},
      {SoundChannel::kEffect2, 8, 22050, 2, 1700},
  };
  for (const Case& c : cases)
    Entries(c.archive, ArchiveName(c.archive),
            {{"x.ogg", EncodeOgg(c.rate, c.channels, Tone(c.rate, c.channels, c.tone, 0.2, 1.0))}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    SoundChannels channels(&players);
    channels.Start(c.channel, "x.ogg", false, 100, 0);
    ASSERT_GE(channels.Slot(c.channel), 0);
    EXPECT_EQ(channels.IsVoicePlaying(), c.channel == SoundChannel::kVoice);
    const std::vector<int16_t> mix = world.Listen(0.4);
    for (const Case& other : cases) {
      if (other.channel == c.channel)
        EXPECT_GT(Strength(mix, other.tone), 0.05) << other.tone;
      else
        EXPECT_LT(Strength(mix, other.tone), 0.01) << other.tone;
    }
    // Only the voice feeds the level meter.
    EXPECT_EQ(channels.VoiceLevel()->segments.load() > 0, c.channel == SoundChannel::kVoice);
    channels.End(c.channel, 0);
    EXPECT_EQ(channels.Slot(c.channel), -1);
    players.StopAll();
    players.Collect();
  }
}

// The manager hands its slots out in turn, slot 0 after the last one: a
// sound there is a sound like any other.
TEST_F(SoundChannelsTest, ASoundOnSlotZeroIsTheChannelsSound) {
  Entries(5, ArchiveName(5), {{"x.ogg", EncodeOgg(44100, 2, Tone(44100, 2, 500, 0.2, 1.0))}});
  Entries(6, ArchiveName(6), {{"x.ogg", EncodeOgg(44100, 1, Tone(44100, 1, 900, 0.2, 1.0))}});
  for (const SoundChannel channel : {SoundChannel::kMusic, SoundChannel::kVoice}) {
    // Slots 1 to 9 taken and given back: the next one is slot 0.
    for (int i = 1; i < CVorbisPlayerManager::kSlotCount; ++i)
      ASSERT_GE(players.Play(5, "x.ogg", 44100, 2, false, 100, nullptr), 0);
    players.StopAll();
    SoundChannels channels(&players);
    channels.Start(channel, "x.ogg", false, 100, 0);
    ASSERT_EQ(channels.Slot(channel), 0);
    if (channel == SoundChannel::kVoice) {
      EXPECT_TRUE(channels.IsVoicePlaying());
      EXPECT_NE(channels.VoicePlayer(), nullptr);
      EXPECT_FALSE(channels.VoiceEnded());
    } else {
      EXPECT_NE(channels.Playing(channel), nullptr);
    }
    EXPECT_EQ(channels.Slot(channel), 0);
    players.StopAll();
  }
}

// A fade-in of n rises n points a step, every 2 ticks, from silence; a
// fade-out takes one point a step (every n ticks for a fade-out of n, every
// 2 for FadeOut). The decoder thread takes the steps when it wakes, so the
// size of a step shows, not its tick: a step waits for its interval after
// the one before, and the volume is read after every tick.
TEST_F(SoundChannelsTest, FadesMoveTheVolumeByTheirStep) {
  Entries(5, ArchiveName(5), {{"x.ogg", EncodeOgg(44100, 2, Tone(44100, 2, 500, 0.2, 4.0))}});
  SoundChannels channels(&players);
  auto start = [&](int fadeIn) -> VorbisStream* {
    players.StopAll();
    channels.Start(SoundChannel::kMusic, "x.ogg", true, 100, fadeIn);
    return channels.Playing(SoundChannel::kMusic);
  };
  // The volume once it has first moved from where it stands.
  auto firstStep = [this](VorbisStream* player) {
    const int from = player->GetSoundBuffer()->GetVolume();
    for (int i = 0; i < 300 && player->GetSoundBuffer()->GetVolume() == from; ++i) world.Listen(0.01);  // a tick
    return player->GetSoundBuffer()->GetVolume();
  };

  VorbisStream* music = start(3);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->GetState(), VorbisStream::kFadingIn);
  EXPECT_EQ(music->GetSoundBuffer()->GetVolume(), 0);
  EXPECT_EQ(firstStep(music), 3);
  music = start(1);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->GetState(), VorbisStream::kFadingIn);  // one point a step is still a fade

  music = start(0);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->GetState(), VorbisStream::kPlaying);
  EXPECT_EQ(music->GetSoundBuffer()->GetVolume(), 100);
  channels.End(SoundChannel::kMusic, 10);
  EXPECT_EQ(channels.Slot(SoundChannel::kMusic), -1);
  EXPECT_EQ(music->GetState(), VorbisStream::kFadingOut);
  EXPECT_EQ(firstStep(music), 99);

  music = start(0);
  ASSERT_NE(music, nullptr);
  channels.End(SoundChannel::kMusic, 1);
  EXPECT_EQ(music->GetState(), VorbisStream::kFadingOut);  // a fade of one tick a point is still a fade

  music = start(0);
  ASSERT_NE(music, nullptr);
  channels.FadeOut(SoundChannel::kMusic);
  EXPECT_EQ(channels.Slot(SoundChannel::kMusic), -1);
  EXPECT_EQ(music->GetState(), VorbisStream::kFadingOut);
  EXPECT_EQ(firstStep(music), 99);

  music = start(0);
  ASSERT_NE(music, nullptr);
  channels.End(SoundChannel::kMusic, 0);
  EXPECT_TRUE(music->IsFinished());  // at once
  EXPECT_EQ(channels.Slot(SoundChannel::kMusic), -1);
  players.StopAll();
}

TEST_F(SoundChannelsTest, TheVoiceIsLetGoOnceWhenItEndsOrIsForgotten) {
  Entries(6, ArchiveName(6), {{"v.ogg", EncodeOgg(44100, 1, Tone(44100, 1, 900, 0.2, 0.2))}});
  SoundChannels channels(&players);
  channels.Start(SoundChannel::kVoice, "v.ogg", false, 100, 0);
  ASSERT_TRUE(channels.IsVoicePlaying());
  ASSERT_NE(channels.VoicePlayer(), nullptr);
  EXPECT_FALSE(channels.VoiceEnded());  // it plays on
  for (int i = 0; i < 100 && channels.VoicePlayer()->GetState() != 0; ++i) world.Listen(0.05);
  EXPECT_TRUE(channels.VoiceEnded());
  EXPECT_FALSE(channels.IsVoicePlaying());
  EXPECT_EQ(channels.Slot(SoundChannel::kVoice), -1);
  EXPECT_FALSE(channels.VoiceEnded());  // once only
  EXPECT_EQ(channels.VoicePlayer(), nullptr);

  // Asked to stop, the voice ends at once.
  channels.Start(SoundChannel::kVoice, "v.ogg", false, 100, 0);
  ASSERT_TRUE(channels.IsVoicePlaying());
  channels.AskVoiceToStop();
  EXPECT_TRUE(channels.VoiceEnded());

  // Forgotten, it is no longer the channel's, whatever its player does.
  channels.Start(SoundChannel::kVoice, "v.ogg", false, 100, 0);
  ASSERT_TRUE(channels.IsVoicePlaying());
  channels.ForgetVoice();
  EXPECT_FALSE(channels.IsVoicePlaying());
  EXPECT_EQ(channels.VoicePlayer(), nullptr);
  EXPECT_FALSE(channels.VoiceEnded());
  players.StopAll();  // the forgotten voice still feeds the channels' meter
}

}  // namespace
