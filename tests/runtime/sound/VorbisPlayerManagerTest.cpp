// The ten player slots, fed from a real archive part built here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/DebugOutput.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/base/Clocks.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/archive/PazArchive.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/sound/SoundLevelMeter.h"
#include "tests/support/SoundTestSupport.h"

using namespace sound_test;

namespace {
// The lookup is handed over as a plain function pointer, which can capture nothing, so the archive
// under test is reached through this variable. SetUp sets it and TearDown clears it.
PazArchive* testArchive = nullptr;
DataSource* Lookup(int index) { return index == 5 ? testArchive : nullptr; }

class PlayerManager : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique per process: the tests run in parallel.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmo-sound-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
    // string and is copied to folder_ only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::vector<PazWriterEntry> entries = {
        {"intro.ogg", EncodeOgg(44100, 2, Tone(44100, 2, 441.0, 0.5, 0.5))},
        {"loop.ogg", EncodeOgg(44100, 2, Tone(44100, 2, 882.0, 0.5, 0.5))},
        {"long.ogg", EncodeOgg(44100, 2, Tone(44100, 2, 441.0, 0.3, 3.0))},
        {"a:b.ogg", EncodeOgg(44100, 2, Tone(44100, 2, 441.0, 0.3, 0.2))},
        {"empty.ogg", {}},
    };
    PazWriterOptions options;
    std::string error;
    ASSERT_TRUE(WritePazPart((folder_ / "bgm.paz").string(), entries, options, &error)) << error;
    archive_ = std::make_unique<PazArchive>();
    ASSERT_TRUE(archive_->Open((folder_ / "bgm").string().c_str()));
    testArchive = archive_.get();
    manager_ = std::make_unique<CVorbisPlayerManager>();
    manager_->SetArchiveLookup(&Lookup);
  }
  void TearDown() override {
    // The manager goes first, since its players' threads read from the archive; then the archive,
    // and the folder with its files last.
    manager_.reset();
    testArchive = nullptr;
    archive_.reset();
    std::filesystem::remove_all(folder_);
  }
  // Renders until the slot is free again after Collect, at most limit seconds of real time.
  bool RenderUntilCollected(int slot, double limit) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(limit * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
      // Players advance as their audio is rendered, so each pass moves the sound on by 0.05 s and
      // then sleeps briefly to let the decoding threads run.
      world_.Listen(0.05);
      manager_->Collect();
      if (!manager_->GetPlayer(slot)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Declared first and so destroyed last, which keeps the sound device alive until the manager is
  // gone.
  SoundWorld world_;
  std::filesystem::path folder_;
  std::unique_ptr<PazArchive> archive_;
  std::unique_ptr<CVorbisPlayerManager> manager_;
};
}  // namespace

TEST_F(PlayerManager, AnIntroFromTheArchivePlaysInSlotOneThenItsLoop) {
  int slot = manager_->Play(5, "intro.ogg:loop.ogg", 44100, 2, true, 100, nullptr);
  EXPECT_EQ(slot, 1);
  auto heard = Channel(world_.Listen(2.5), 0);
  auto range = AudibleRange(heard, 500);
  ASSERT_GT(range.second, range.first + 2 * 44100);
  // The intro lasts 0.5 s, or 22050 samples. The first window ends at 21000 and the second begins
  // at 23000, so neither one mixes the two tones at the seam.
  EXPECT_NEAR(Frequency(heard, range.first, range.first + 21000), 441.0, 3.0);
  EXPECT_NEAR(Frequency(heard, range.first + 23000, range.second), 882.0, 3.0);
  EXPECT_LE(LongestQuietRun(heard, range.first, range.second), 2u);
  manager_->StopAll();
  EXPECT_EQ(manager_->GetPlayer(slot), nullptr);
}

TEST_F(PlayerManager, SlotsAreTakenInTurnSkippingTheOccupiedOnes) {
  std::vector<int> slots;
  for (int i = 0; i < 10; ++i) slots.push_back(manager_->Play(5, "long.ogg", 44100, 2, true, 100, nullptr));
  // The search starts behind the last slot given out and wraps round: the first player gets 1 and
  // the tenth gets 0.
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
  std::vector<std::string> log;
  debug_output::SetSink([&](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(manager_->Play(5, "long.ogg", 44100, 2, true, 100, nullptr), -1);
  debug_output::SetSink({});
  EXPECT_EQ(log.back(), "CVorbisPlayerManager::newPlayer() : no more player to be allocated.\n");
  // A stopped player holds its slot until it is collected.
  manager_->Stop(3);
  manager_->Stop(6);
  EXPECT_EQ(manager_->Play(5, "long.ogg", 44100, 2, true, 100, nullptr), -1);
  manager_->Collect();
  // Slot 0 was the last one given, so the search passes the occupied 1 and 2 and takes 3; the next
  // search starts at 4 and takes 6.
  EXPECT_EQ(manager_->Play(5, "long.ogg", 44100, 2, true, 100, nullptr), 3);
  EXPECT_EQ(manager_->Play(5, "long.ogg", 44100, 2, true, 100, nullptr), 6);
  manager_->StopAll();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(manager_->GetPlayer(i), nullptr);
}

TEST_F(PlayerManager, NamesSplitAtTheLastColonAndEveryPartMustExist) {
  // With "a:b.ogg:loop.ogg" the last colon gives the intro "a:b.ogg" and the loop "loop.ogg"; a
  // split at the first would look for "a". An empty part after the colon is accepted, so
  // "intro.ogg:" plays.
  struct Case {
    const char* name;
    bool plays;
  } cases[] = {{"long.ogg", true},          {"missing.ogg", false},      {"intro.ogg:missing.ogg", false},
               {"missing.ogg:loop.ogg", false}, {"a:b.ogg:loop.ogg", true}, {"intro.ogg:", true}};
  for (const auto& c : cases) {
    int slot = manager_->Play(5, c.name, 44100, 2, true, 100, nullptr);
    EXPECT_EQ(slot >= 0, c.plays) << c.name;
    // Stop alone would leave the slot taken; the Collect after it frees the slot before the next
    // case.
    if (slot >= 0) manager_->Stop(slot);
    manager_->Collect();
  }
  EXPECT_EQ(manager_->Play(4, "long.ogg", 44100, 2, true, 100, nullptr), -1);  // no such archive here
  for (int i = 0; i < 10; ++i) EXPECT_EQ(manager_->GetPlayer(i), nullptr);
}

TEST_F(PlayerManager, FadeoutAllEndsEveryPlayerAndCollectFreesTheSlots) {
  int a = manager_->Play(5, "long.ogg", 44100, 2, true, 100, nullptr);
  int b = manager_->Play(5, "intro.ogg:loop.ogg", 44100, 2, true, 100, nullptr);
  int c = manager_->Play(5, "long.ogg", 44100, 2, true, 60, nullptr);
  world_.Listen(0.3);
  manager_->FadeoutAll();
  EXPECT_EQ(manager_->GetPlayer(a)->GetState(), VorbisStream::kFadingOut);
  // Waiting for one slot also collects the others, so the later calls may return after a single
  // pass.
  EXPECT_TRUE(RenderUntilCollected(a, 10));
  EXPECT_TRUE(RenderUntilCollected(b, 10));
  EXPECT_TRUE(RenderUntilCollected(c, 10));
}

TEST_F(PlayerManager, PlayFadeInStartsSilentAndRisesToTheVolume) {
  int slot = manager_->PlayFadeIn(5, "long.ogg", 44100, 2, true, 50, nullptr, 1, 5);
  ASSERT_GE(slot, 0);
  VorbisStream* player = manager_->GetPlayer(slot);
  EXPECT_EQ(player->GetState(), VorbisStream::kFadingIn);
  // The fade can already be stepping while the test goes on, so the volume is required to be below
  // 50 and not to be exactly 0.
  EXPECT_LT(player->GetSoundBuffer()->GetVolume(), 50);
  for (int i = 0; i < 500 && player->GetState() != VorbisStream::kPlaying; ++i) {
    world_.Listen(0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(player->GetState(), VorbisStream::kPlaying);
  EXPECT_EQ(player->GetSoundBuffer()->GetVolume(), 50);
}

TEST_F(PlayerManager, AnEmptyLoopingEntryEndsAndIsCollected) {
  // The entry exists, so a slot is given out even though it holds no bytes. With looping on, the
  // player must notice that a pass yields no audio, or it would restart for ever.
  int slot = manager_->Play(5, "empty.ogg", 44100, 2, true, 100, nullptr);
  ASSERT_GE(slot, 0);
  EXPECT_TRUE(RenderUntilCollected(slot, 3));
}

TEST_F(PlayerManager, IllegalSlotNumbersOnlyLog) {
  std::vector<std::string> log;
  debug_output::SetSink([&](const std::string& line) { log.push_back(line); });
  manager_->Fadeout(10, 2, 1);
  manager_->Stop(-1);
  manager_->Fadeout(4, 2, 1);  // empty: ignored
  manager_->Stop(4);
  debug_output::SetSink({});
  EXPECT_EQ(log, (std::vector<std::string>{"CVorbisPlayerManager::Fadeout() : illegal player number(10)\n",
                                           "CVorbisPlayerManager::Stop() : illegal player number(-1)\n"}));
}

TEST(PlayerManagerWithoutSound, EveryPlayIsRefused) {
  SoundWorld world(false);
  CVorbisPlayerManager manager;
  std::vector<std::string> log;
  debug_output::SetSink([&](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(manager.Play(5, "long.ogg", 44100, 2, true, 100, nullptr), -1);
  debug_output::SetSink({});
  ASSERT_FALSE(log.empty());
  // No archive lookup is set on this manager: the missing device is the first thing reported.
  EXPECT_EQ(log[0], "CVorbisPlayerManager::newPlayer() : DirectSound is not initialized.\n");
}
