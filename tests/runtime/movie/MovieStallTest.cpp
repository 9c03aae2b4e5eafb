// A stall of the main thread during a movie, on the manual clock with the
// headless mixer: the sound heard carries its own place on the movie's
// timeline, so a test reads whether it is on time and whether any of it came
// twice.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MovieDecoder.h"
#include "runtime/movie/CMovie.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "tests/runtime/movie/MoviePlayerFixture.h"

namespace {

constexpr int kRate = 44100;
constexpr int kPictures = 100;               // four seconds at 25 a second
constexpr int64_t kPictureStep = 400000;     // 100 ns units
constexpr int64_t kAudioFrames = int64_t(kRate) * 4;

// Sample frame i is heard as (i & 0x7FFF, i >> 15): every frame but the first
// differs from silence and from every other. Picture k has k in its first
// byte. Like the real decoder, sound is handed out only up to thirty pictures
// beyond the last picture taken.
class StampedDecoder : public platform::MovieDecoder {
 public:
  bool Open(platform::MovieIo, platform::MovieContainer) override { return open_ = true; }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  int Width() const override { return 64; }
  int Height() const override { return 48; }
  bool HasAudio() const override { return true; }
  void SetOutputSize(int width, int height) override {
    width_ = width;
    height_ = height;
  }
  bool NextVideoFrame(platform::MovieFrame& frame) override {
    if (picture_ >= kPictures) return false;
    frame.width = width_;
    frame.height = height_;
    frame.time = picture_ * kPictureStep;
    frame.pixels.assign(size_t(width_) * size_t(height_) * 4, uint8_t(picture_));
    ++picture_;
    return true;
  }
  size_t ReadAudio(int16_t* samples, size_t frames) override {
    const int64_t limit = std::min(kAudioFrames, (picture_ + 30) * kPictureStep * kRate / 10000000);
    size_t n = 0;
    for (; n < frames && next_ < limit; ++n, ++next_) {
      samples[2 * n] = int16_t(next_ & 0x7FFF);
      samples[2 * n + 1] = int16_t(next_ >> 15);
    }
    return n;
  }
  int64_t AudioFrame() const override { return next_; }
  int64_t Duration() const override { return kPictures * kPictureStep; }
  int64_t Position() const override { return picture_ == 0 ? 0 : (picture_ - 1) * kPictureStep; }
  bool AtEnd() const override { return picture_ >= kPictures && next_ >= kAudioFrames; }

 private:
  bool open_ = false;
  int width_ = 64, height_ = 48;
  int64_t picture_ = 0;
  int64_t next_ = 0;
};

class MovieStall : public ::testing::Test {
 protected:
  void SetUp() override {
    auto output = std::make_unique<platform::HeadlessSoundOutput>();
    stage.host->listener = output.get();
    stage.host->sound = std::move(output);
    device.Create(stage.window);
    soundDevice = &device;
    std::filesystem::create_directories(folder);
    settings = std::make_unique<quillmoFDParameters>(folder.string() + "/");
    parameters = settings.get();
    storyVariables = &variables;
    source.entries["stamped.mpg"] = std::vector<uint8_t>(16, 0);
    player.SetDecoderFactory([] { return std::make_unique<StampedDecoder>(); });
  }
  void TearDown() override {
    storyVariables = nullptr;
    parameters = nullptr;
    settings.reset();
    soundDevice = nullptr;
    std::filesystem::remove_all(folder);
  }

  // The heard frames that are not silence: where they were heard (frames
  // from the start of the run) and which frame of the movie they were.
  struct Heard {
    int64_t at;
    int64_t frame;
  };
  std::vector<Heard> Stamps() const {
    std::vector<Heard> out;
    const auto& pcm = stage.host->heard;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
      if (pcm[i] == 0 && pcm[i + 1] == 0) continue;
      out.push_back({int64_t(i / 2), int64_t(pcm[i]) | int64_t(pcm[i + 1]) << 15});
    }
    return out;
  }

  movie_test::Stage stage;
  DirectSoundDevice device;
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("movie_stall_" + std::to_string(::getpid()));
  std::unique_ptr<quillmoFDParameters> settings;
  VariableStore variables;
  movie_test::EntrySource source;
  CMovie player;
};

TEST_F(MovieStall, AfterAStallSoundAndPictureAreTogetherAgainAndNoSoundComesTwice) {
  constexpr uint64_t kStallAt = 500, kStall = 2000;
  // The stall: the main thread is away for two seconds while the sound
  // device plays on.
  player.SetDispatcher([&](const MSG& m) {
    if (m.message == WM_TIMER) stage.host->Sleep(kStall);
  });
  stage.At(kStallAt, WM_TIMER, 1);
  ASSERT_TRUE(player.Play(&source, "stamped.mpg", stage.window, false, 64, 48));
  EXPECT_GE(stage.host->now, 4000u);

  const std::vector<Heard> heard = Stamps();
  ASSERT_FALSE(heard.empty());
  int repeats = 0;
  for (size_t i = 1; i < heard.size(); ++i) repeats += heard[i].frame <= heard[i - 1].frame;
  EXPECT_EQ(repeats, 0) << "sound heard more than once";

  // Before the stall and from a few pictures after it, each frame is heard at
  // its time (within one 10 ms step of the clock).
  const int64_t stallEnd = int64_t(kStallAt + kStall) * kRate / 1000;
  const int64_t fewPictures = 5 * kPictureStep * kRate / 10000000;
  int64_t firstAfter = -1;
  int late = 0;
  for (const Heard& h : heard) {
    if (h.at >= int64_t(kStallAt) * kRate / 1000 && h.at < stallEnd) continue;
    if (h.at >= stallEnd && firstAfter < 0) firstAfter = h.at;
    late += std::abs(h.frame - h.at) > kRate / 100;
  }
  EXPECT_EQ(late, 0) << "frames heard away from their time";
  ASSERT_GE(firstAfter, 0) << "no sound after the stall";
  EXPECT_LE(firstAfter - stallEnd, fewPictures);

  // The pictures show what is due when they are shown, after the stall too.
  ASSERT_FALSE(stage.shots.empty());
  for (const auto& shot : stage.shots) {
    const int shown = shot.pixels[(size_t(276) * 800 + 368) * 4];
    EXPECT_NEAR(shown, int(shot.at / 40), 1) << "at " << shot.at << " ms";
  }
}

}  // namespace
