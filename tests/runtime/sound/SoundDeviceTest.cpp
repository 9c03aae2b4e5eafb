// The device's set-up and the silent buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/sound/CSilentSound.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "tests/support/SoundTestSupport.h"

using namespace sound_test;

TEST(DirectSoundDevice, CreateWithoutAWindowIsReadyAndKeepsThePrimaryVolume) {
  SoundWorld world;
  EXPECT_TRUE(soundDevice->IsReady());
  EXPECT_TRUE(soundDevice->HasPrimary());
  // Create reads the master volume, 0 in a fresh world, and saves it, so the mute below can be
  // undone.
  EXPECT_EQ(soundDevice->GetSavedVolume(), 0);
  // The panic key mutes and later restores the saved volume.
  EXPECT_TRUE(soundDevice->SetPrimaryVolume(-10000));
  EXPECT_EQ(world.Output().GetMasterVolume(), -10000);
  soundDevice->SetPrimaryVolume(soundDevice->GetSavedVolume());
  EXPECT_EQ(world.Output().GetMasterVolume(), 0);
}

TEST(DirectSoundDevice, CreatingTwiceReopensTheOutput) {
  SoundWorld world;
  // The output is turned down before the second Create, so a saved volume of -300 afterwards shows
  // that Create read it anew and did not keep the 0 from the first time.
  world.Output().SetMasterVolume(-300);
  EXPECT_TRUE(soundDevice->Create(nullptr));
  EXPECT_TRUE(soundDevice->IsReady());
  EXPECT_TRUE(world.Output().IsOpen());
  EXPECT_EQ(soundDevice->GetSavedVolume(), -300);
  soundDevice->Release();
  EXPECT_FALSE(soundDevice->IsReady());
  EXPECT_FALSE(world.Output().IsOpen());
  EXPECT_EQ(soundDevice->GetOutput(), nullptr);
}

TEST(DirectSoundDevice, WithoutAnOutputDeviceSoundIsAbsentAndTheSilentBufferSaysSo) {
  SoundWorld world(false);
  EXPECT_FALSE(soundDevice->IsReady());
  std::vector<std::string> lines;
  // The sink holds a reference to the local vector, so it is cleared right after the call and
  // before the vector goes out of scope.
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  CSilentSound silent;
  silent.Create(soundDevice);
  debug_output::SetSink({});
  EXPECT_FALSE(silent.IsStarted());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "CSilentSound::init() : DirectSound is not initialized.\n");
}

TEST(CSilentSound, LoopsSilenceUntilDestroyed) {
  SoundWorld world;
  CSilentSound silent;
  silent.Create(soundDevice);
  EXPECT_TRUE(silent.IsStarted());
  // With a threshold of 0 even the faintest sample would count as audible, so the pair {0, 0}
  // means that the whole rendered second was silent.
  auto heard = world.Output().Render(44100);
  EXPECT_EQ(AudibleRange(heard, 0), (std::pair<size_t, size_t>{0, 0}));
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  // destroy() may be called twice: the second call finds nothing to end and logs nothing, hence
  // the single line expected.
  silent.destroy();
  silent.destroy();
  debug_output::SetSink({});
  EXPECT_EQ(lines, std::vector<std::string>{"CSilentSound::destroy() is called.\n"});
  EXPECT_FALSE(silent.IsStarted());
}
