// What a caller keeps of a sound besides its slot: the serial that tells its
// sound from the next one in the same slot; a volume change for a sound that
// plays on; fade steps from scripts that are 0 or huge.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <thread>

#include "runtime/archive/PazArchive.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/sound/SoundStreamBuffer.h"
#include "runtime/sound/VorbisStream.h"
#include "tests/support/SoundTestSupport.h"

using namespace sound_test;

namespace {

PazArchive* serialArchive = nullptr;
// The lookup is a plain function without a context, so the archive reaches it through a global. It
// ignores its argument, so the 7 passed to Play could be any number.
DataSource* Lookup(int) { return serialArchive; }

class PlayerSerial : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the string must be writable and then holds the
    // folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmo-serial-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::vector<PazWriterEntry> entries = {
        {"short.ogg", EncodeOgg(44100, 2, Tone(44100, 2, 441.0, 0.3, 0.1))},
        {"long.ogg", EncodeOgg(44100, 2, Tone(44100, 2, 441.0, 0.3, 3.0))},
    };
    std::string error;
    ASSERT_TRUE(WritePazPart((folder_ / "se.paz").string(), entries, PazWriterOptions{}, &error)) << error;
    archive_.Open((folder_ / "se").string().c_str());
    serialArchive = &archive_;
    manager_.SetArchiveLookup(&Lookup);
  }
  // Players are stopped first, so that none reads from the archive while it is closed and its
  // folder removed.
  void TearDown() override {
    manager_.StopAll();
    serialArchive = nullptr;
    archive_.Close();
    std::filesystem::remove_all(folder_);
  }
  // Keeps the output running so the sound can drain, and sleeps so that other threads get their
  // turn. The limit of 200 rounds turns a sound that never ends into a failure, not a hang.
  void WaitFinished(int slot) {
    for (int i = 0; i < 200 && !manager_.GetPlayer(slot)->IsFinished(); ++i) {
      world_.Listen(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(manager_.GetPlayer(slot)->IsFinished());
  }

  // Declared first, so it is set up before the manager and destroyed after it.
  SoundWorld world_;
  std::filesystem::path folder_;
  PazArchive archive_;
  CVorbisPlayerManager manager_;
};

// The looping sounds fill every other slot, so once the short one is collected its slot is the
// only free one and must be reused. The old serial then finds nothing, though the slot is busy.
// Serial 0 stands for no sound: an empty or out-of-range slot reports it, and a lookup with it
// gives null.
TEST_F(PlayerSerial, ASlotHandedOnGetsANewSerial) {
  const int first = manager_.Play(7, "short.ogg", 44100, 2, false, 100, nullptr);
  ASSERT_GE(first, 0);
  const uint64_t serial = manager_.GetSerial(first);
  EXPECT_NE(serial, 0u);
  EXPECT_EQ(manager_.GetPlayer(first, serial), manager_.GetPlayer(first));
  // Every other slot taken, so the same slot comes round again.
  for (int i = 0; i < CVorbisPlayerManager::kSlotCount - 1; ++i)
    ASSERT_GE(manager_.Play(7, "long.ogg", 44100, 2, true, 100, nullptr), 0);
  WaitFinished(first);
  manager_.Collect();
  EXPECT_EQ(manager_.GetSerial(first), 0u);
  EXPECT_EQ(manager_.GetPlayer(first, serial), nullptr);
  ASSERT_EQ(manager_.Play(7, "long.ogg", 44100, 2, true, 100, nullptr), first);
  EXPECT_NE(manager_.GetSerial(first), serial);
  EXPECT_EQ(manager_.GetPlayer(first, serial), nullptr);
  EXPECT_NE(manager_.GetPlayer(first, manager_.GetSerial(first)), nullptr);
  EXPECT_EQ(manager_.GetPlayer(first, 0), nullptr);
  EXPECT_EQ(manager_.GetSerial(-1), 0u);
  EXPECT_EQ(manager_.GetSerial(CVorbisPlayerManager::kSlotCount), 0u);
}

// A refused change returns false and leaves the level alone, so a fade is not disturbed. A stopped
// sound refuses as well.
TEST_F(PlayerSerial, OnlyASoundWithoutAFadeTakesANewVolume) {
  const int plain = manager_.Play(7, "long.ogg", 44100, 2, true, 100, nullptr);
  const int fading = manager_.PlayFadeIn(7, "long.ogg", 44100, 2, true, 100, nullptr, 2, 1);
  VorbisStream* a = manager_.GetPlayer(plain);
  VorbisStream* b = manager_.GetPlayer(fading);
  EXPECT_TRUE(a->SetVolume(30));
  EXPECT_EQ(a->GetSoundBuffer()->GetVolume(), 30);
  const int before = b->GetSoundBuffer()->GetVolume();
  EXPECT_FALSE(b->SetVolume(80));
  EXPECT_EQ(b->GetSoundBuffer()->GetVolume(), before);
  a->StopThread();
  EXPECT_FALSE(a->SetVolume(50));
}

// A fade step of 0 would never end; a huge one would overflow the level.
TEST_F(PlayerSerial, FadeStepsOfZeroOrHugeStayInRange) {
  // The first fade goes up from 50, where adding INT_MAX would overflow; it ends at 100 in one
  // step. The second goes down, and its step of 0 counts as 1. The last goes up from 0, and -7
  // also counts as 1.
  SoundStreamBuffer buffer;
  ASSERT_TRUE(buffer.Create(soundDevice, 44100, 16, 2));
  buffer.SetVolume(50);
  buffer.SetFade(0, INT_MAX, -1);
  EXPECT_TRUE(buffer.StepFade());
  EXPECT_EQ(buffer.GetVolume(), 100);
  buffer.SetFade(1, 0, -1);
  int steps = 0;
  while (!buffer.StepFade() && steps < 1000) ++steps;
  // The hundredth call reaches 0 and returns true, so it is not counted. The cap of 1000 makes an
  // endless fade fail here.
  EXPECT_EQ(steps, 99);  // one point a step, down to 0
  EXPECT_EQ(buffer.GetVolume(), 0);
  buffer.SetFade(0, -7, -1);
  EXPECT_FALSE(buffer.StepFade());
  EXPECT_EQ(buffer.GetVolume(), 1);
}

}  // namespace
