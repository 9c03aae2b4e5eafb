/*
 * Plays small generated movies on a simulated stage with a manual clock and checks what reached
 * the screen, the window, the story variables and the sound output. Play returns only when the
 * movie is over, so input is queued beforehand with a time, or a test acts from the dispatcher,
 * which runs inside Play. A movie that was skipped leaves movieInterrupted at 1, while one that
 * ran to its end leaves no such variable. Globals are set before Play and reset before the objects
 * behind them are destroyed.
 */
#include "runtime/movie/CMovie.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/DebugOutput.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/movie/MovieSourceStream.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "tests/runtime/movie/MoviePlayerFixture.h"
#include "tests/runtime/movie/TestMovie.h"

namespace {

using movie_test::EntrySource;
using movie_test::Stage;


class MoviePlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The player finds the variables through this global, so TearDown resets it before the
    // fixture's own store is destroyed.
    storyVariables = &variables;
    source.entries["op.mpg"] = test_movie::OneSecond();
    player.SetDispatcher([this](const MSG& m) { dispatched.push_back(m.message); });
  }
  void TearDown() override { storyVariables = nullptr; }

  // GetInt answers 0 on success, so a missing variable and a value other than 1 both count as not
  // interrupted.
  bool Interrupted() const {
    int value = 0;
    return variables.GetInt("movieInterrupted", value) == 0 && value == 1;
  }

  // Members are destroyed in reverse order, so the player goes before the source and the stage it
  // worked with.
  Stage stage;
  VariableStore variables;
  EntrySource source;
  CMovie player;
  std::vector<UINT> dispatched;
};

// Sums the differences of three channels, from 0 for equal colours to 765; the fourth byte of a
// pixel is ignored.
int ColourDistance(const uint8_t* a, const uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

}  // namespace

TEST_F(MoviePlayer, PlaysToTheEndDrawingAdvancingFramesInTheCentre) {
  // The value is set beforehand so that the check below proves Play removes a leftover, not merely
  // that it wrote nothing.
  variables.Set("movieInterrupted", 1);
  ASSERT_TRUE(player.Play(&source, "op.mpg", stage.window, false, 64, 48));
  EXPECT_FALSE(player.playing);
  EXPECT_EQ(source.entryCloses, 1);
  EXPECT_FALSE(variables.Exists("movieInterrupted"));
  // One second of pictures at 25 a second, on the manual clock.
  EXPECT_GE(stage.host->now, 1000u);
  EXPECT_LE(stage.host->now, 1100u);
  ASSERT_GE(stage.shots.size(), 24u);
  EXPECT_LE(stage.shots.size(), 25u);
  // A 64 by 48 picture centred in an 800 by 600 frame: left is (800 - 64) / 2 = 368 and top is
  // (600 - 48) / 2 = 276.
  for (const RECT& r : stage.surface->uploadedRects) {
    EXPECT_EQ(r.left, 368);
    EXPECT_EQ(r.top, 276);
    EXPECT_EQ(r.right, 432);
    EXPECT_EQ(r.bottom, 324);
  }
  // Each shot shows the picture that is due at its time.
  for (const auto& shot : stage.shots) {
    // At 25 a second each picture lasts 40 ms, so a shot at 500 ms has to show picture 12.
    int frame = int(shot.at / 40);
    int good = 0, samples = 0;
    for (int x = 0; x < 64; ++x) {
      // The bands move by 4 pixels per picture. Only remainders 6 to 9 are sampled, since
      // compression blurs the edges: in picture 0 that is x = 6 to 9, in picture 1 x = 2 to 5.
      if ((x + frame * 4) % 16 < 6 || (x + frame * 4) % 16 > 9) continue;  // the middle of a band
      uint8_t want[3];
      test_movie::PatternColour(frame, x, 12, want);
      // Row 12 of the movie is row 288 of the frame, which is 800 pixels wide with 4 bytes each.
      const uint8_t* got = &shot.pixels[(size_t(276 + 12) * 800 + size_t(368 + x)) * 4];
      ++samples;
      // The video is compressed with loss, so colours are compared with a tolerance instead of
      // exactly.
      if (ColourDistance(got, want) < 120) ++good;
    }
    ASSERT_GT(samples, 0);
    EXPECT_EQ(good, samples) << "at " << shot.at << " ms";
  }
  EXPECT_NE(stage.shots.front().pixels, stage.shots.back().pixels);
  // Nothing outside the movie's rectangle was touched.
  EXPECT_EQ(stage.shots.back().pixels[0], 0);
}

TEST_F(MoviePlayer, PositionRunsFromZeroAndDurationComesFromTheMovie) {
  // Both start values differ from the expected ones, so the test fails if the dispatcher is not
  // called. Reading inside it is needed because the position means something only while Play runs.
  int64_t seenDuration = 0, seenPosition = -1;
  player.SetDispatcher([&](const MSG&) {
    seenDuration = player.GetDuration();
    seenPosition = player.GetPosition();
  });
  stage.At(500, WM_MOUSEMOVE);
  ASSERT_TRUE(player.Play(&source, "op.mpg", stage.window, true, 64, 48));
  // Times count units of 100 ns: one second is 1e7, and the message at 500 ms sees 5000000.
  EXPECT_NEAR(double(seenDuration), 1e7, 1.5e6);
  EXPECT_EQ(seenPosition, 5000000);
  // Once playback is over the position lies beyond the duration, so a loop that waits for it to
  // reach the end stops.
  EXPECT_GT(player.GetPosition(), player.GetDuration());  // nothing plays now
}

TEST_F(MoviePlayer, ExtensionsDecideWhetherTheEntryIsPlayed) {
  struct Case {
    const char* name;
    bool played;
  } cases[] = {
      {"OP.MPG", true}, {"op.Mpeg", true}, {"op.avi", false /* MPEG data is not AVI */},
      {"op.wmv", false}, {"op", false},     {"missing.mpg", false},
  };
  for (const Case& c : cases) {
    // The names share the same valid MPEG data, so a refusal is due to the name or, for op.avi, to
    // data that does not match it. The missing entry is taken out again below.
    source.entries[c.name] = test_movie::OneSecond();
    if (std::string(c.name) == "missing.mpg") source.entries.erase(c.name);
    EXPECT_EQ(player.Play(&source, c.name, stage.window, true, 64, 48), c.played) << c.name;
    EXPECT_FALSE(player.playing) << c.name;
    EXPECT_EQ(source.open, nullptr) << c.name;
  }
  EXPECT_FALSE(player.Play(nullptr, "op.mpg", stage.window, true, 64, 48));
  // Real AVI data under an upper-case extension is accepted, which shows that op.avi failed on its
  // data and not on its name.
  source.entries["ed.AVI"] = test_movie::Make({.frames = 10, .muxer = "avi"});
  EXPECT_TRUE(player.Play(&source, "ed.AVI", stage.window, true, 64, 48));
}

// A key skips only if it was both pressed and released during the movie. A key-down marked as a
// repeat means the key is being held, so its release is ignored; this keeps a key held since
// before the movie from ending it. The panic key needs no press and works even when skipping is
// off.
TEST_F(MoviePlayer, SkipRules) {
  const LPARAM fresh = 0;
  const LPARAM repeat = KEYDATA_REPEAT;
  struct Step {
    uint64_t at;
    UINT message;
    WPARAM key;
    LPARAM data;
  };
  // The two flags agree in every row but are checked apart: one is read from the clock, the other
  // from the story variable. A stop from outside ends a movie early without marking it as
  // interrupted.
  struct Case {
    const char* name;
    bool skippable;
    std::vector<Step> steps;
    bool endsEarly;
    bool interrupted;
  } cases[] = {
      {"click skips", true, {{200, WM_LBUTTONUP, 0, 0}}, true, true},
      {"right click skips", true, {{200, WM_RBUTTONUP, 0, 0}}, true, true},
      {"click is swallowed", false, {{200, WM_LBUTTONUP, 0, 0}}, false, false},
      {"key pressed during the movie skips", true, {{100, WM_KEYDOWN, 'A', fresh}, {200, WM_KEYUP, 'A', 0}}, true, true},
      {"key pressed during an unskippable movie", false,
       {{100, WM_KEYDOWN, 'A', fresh}, {200, WM_KEYUP, 'A', 0}}, false, false},
      {"key held from before", true, {{100, WM_KEYDOWN, 'A', repeat}, {200, WM_KEYUP, 'A', 0}}, false, false},
      {"release without a press", true, {{200, WM_KEYUP, VK_RETURN, 0}}, false, false},
      {"key held until it repeats", true,
       {{100, WM_KEYDOWN, 'A', fresh}, {150, WM_KEYDOWN, 'A', repeat}, {200, WM_KEYUP, 'A', 0}}, false, false},
      {"a close request is the window's to answer", true, {{200, WM_CLOSE, 0, 0}}, false, false},
      {"panic key ends even an unskippable movie", false, {{200, WM_KEYUP, VK_BACK, 0}}, true, true},
      {"other messages are dispatched", true, {{200, WM_MOUSEMOVE, 0, 0}, {300, WM_TIMER, 1, 0}}, false, false},
  };
  for (const Case& c : cases) {
    // A new stage starts each case at time 0 with no old messages, while the player is reused and
    // so has to be ready to play again.
    Stage local;
    for (const Step& s : c.steps) local.At(s.at, s.message, s.key, s.data);
    dispatched.clear();
    variables.Clear();
    ASSERT_TRUE(player.Play(&source, "op.mpg", local.window, c.skippable, 64, 48)) << c.name;
    // In each skipping case the deciding message comes at 200 ms, and the clock must stand exactly
    // there: playback stops without another step.
    if (c.endsEarly)
      EXPECT_EQ(local.host->now, 200u) << c.name;
    else
      EXPECT_GE(local.host->now, 1000u) << c.name;
    EXPECT_EQ(Interrupted(), c.interrupted) << c.name;
    EXPECT_FALSE(player.playing) << c.name;
  }
}

TEST_F(MoviePlayer, KeyDownsAndOtherMessagesReachTheDispatcher) {
  stage.At(100, WM_KEYDOWN, 'A', KEYDATA_REPEAT);
  stage.At(150, WM_KEYUP, 'A', 0);  // held since before: dispatched
  stage.At(200, WM_MOUSEMOVE);
  stage.At(250, WM_LBUTTONUP);  // swallowed
  ASSERT_TRUE(player.Play(&source, "op.mpg", stage.window, false, 64, 48));
  // The click is absent although this movie cannot be skipped: it is dropped rather than handed
  // on.
  EXPECT_EQ(dispatched, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_MOUSEMOVE}));
}

// The player's loop has already taken the key from the queue, so it posts the message again with
// both parameters unchanged for the window to handle after Play returns.
TEST_F(MoviePlayer, PanicKeyIsPassedToTheMainWindow) {
  stage.At(300, WM_KEYUP, VK_BACK, 0x12345);
  ASSERT_TRUE(player.Play(&source, "op.mpg", stage.window, true, 64, 48));
  ASSERT_EQ(stage.window->posted.size(), 1u);
  EXPECT_EQ(stage.window->posted[0].message, WM_KEYUP);
  EXPECT_EQ(stage.window->posted[0].wParam, WPARAM(VK_BACK));
  EXPECT_EQ(stage.window->posted[0].lParam, 0x12345);
  EXPECT_TRUE(Interrupted());
}

// The player's own loop receives the quit message. Without posting it again, exit code 3 included,
// the main loop would not learn that the program should end.
TEST_F(MoviePlayer, AQuitRequestDuringTheMovieReachesTheMainLoop) {
  stage.At(300, WM_QUIT, 3);
  ASSERT_TRUE(player.Play(&source, "op.mpg", stage.window, false, 64, 48));
  EXPECT_EQ(stage.host->now, 300u);
  ASSERT_EQ(stage.window->posted.size(), 1u);
  EXPECT_EQ(stage.window->posted[0].message, WM_QUIT);
  EXPECT_EQ(stage.window->posted[0].wParam, 3u);
  EXPECT_FALSE(player.playing);
  EXPECT_EQ(source.entryCloses, 1);
}

// The window asks whether to quit while the movie plays on: the close button
// and Alt+F4 both reach it, and a No leaves the movie running to its end.
TEST_F(MoviePlayer, CloseRequestsReachTheWindowWhileTheMoviePlaysOn) {
  stage.At(300, WM_CLOSE);
  stage.At(400, WM_SYSKEYDOWN, VK_F4, MakeKeyData(0, false, false, true));
  stage.At(450, WM_SYSKEYDOWN, 'X', MakeKeyData(0, false, false, true));
  ASSERT_TRUE(player.Play(&source, "op.mpg", stage.window, true, 64, 48));
  EXPECT_GE(stage.host->now, 1000u);
  // The second WM_CLOSE is made from Alt+F4 at 400 ms, while Alt+X at 450 ms is passed on as it
  // came.
  EXPECT_EQ(dispatched, (std::vector<UINT>{WM_CLOSE, WM_CLOSE, WM_SYSKEYDOWN}));
  EXPECT_TRUE(stage.window->posted.empty());
  EXPECT_FALSE(Interrupted());
}

// A Yes ends the movie there, as a skip does.
TEST_F(MoviePlayer, AnInterruptFromTheWindowEndsItAsSkipped) {
  // The callback acts as a window that answered Yes, so Interrupt is called while Play is still on
  // the stack.
  player.SetDispatcher([&](const MSG& m) {
    if (m.message == WM_CLOSE) player.Interrupt();
  });
  stage.At(300, WM_CLOSE);
  ASSERT_TRUE(player.Play(&source, "op.mpg", stage.window, false, 64, 48));
  EXPECT_EQ(stage.host->now, 300u);
  EXPECT_TRUE(Interrupted());
  EXPECT_FALSE(player.playing);
  EXPECT_EQ(source.entryCloses, 1);
  player.Interrupt();  // nothing plays: nothing changes
  // The variable still holds 1 from the movie, so it is cleared first; otherwise a stray write by
  // the second call would go unnoticed.
  variables.Clear();
  player.Interrupt();
  EXPECT_FALSE(Interrupted());
}

TEST_F(MoviePlayer, AnOutsideStopEndsTheLoop) {
  // Stop ends the loop at the same tick as Interrupt would, but does not mark the movie as
  // interrupted.
  player.SetDispatcher([&](const MSG&) { player.Stop(); });
  stage.At(400, WM_TIMER, 1);
  ASSERT_TRUE(player.Play(&source, "op.mpg", stage.window, false, 64, 48));
  EXPECT_EQ(stage.host->now, 400u);
  EXPECT_FALSE(Interrupted());
}

TEST_F(MoviePlayer, BadEntriesFailAtOnceAndLeaveTheVariableAlone) {
  std::vector<uint8_t> garbage(5000);
  // The product is shifted and then cut to 8 bits, giving the same bytes on each run: i = 1 gives
  // 7919 >> 3 = 989, stored as 221.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 7919 >> 3);
  source.entries["garbage.mpg"] = garbage;
  // The two iterators come from separate calls, which is valid only while OneSecond returns a
  // reference to one shared object.
  source.entries["short.mpg"] = {test_movie::OneSecond().begin(), test_movie::OneSecond().begin() + 20};
  source.entries["empty.mpg"] = {};
  // A failed Play has to keep this value, whereas a successful one removes it.
  variables.Set("movieInterrupted", 1);
  for (const char* name : {"garbage.mpg", "short.mpg", "empty.mpg"}) {
    EXPECT_FALSE(player.Play(&source, name, stage.window, true, 64, 48)) << name;
    EXPECT_FALSE(player.playing);
    EXPECT_EQ(source.open, nullptr) << name;
  }
  EXPECT_EQ(stage.host->now, 0u);
  EXPECT_TRUE(stage.shots.empty());
  EXPECT_TRUE(Interrupted());
}

TEST_F(MoviePlayer, ATruncatedMovieEndsWhenItsPicturesRunOut) {
  const auto& movie = test_movie::Make({.width = 160, .height = 120, .frames = 50});
  // Fifty pictures last two seconds at 25 a second. With half of the bytes the movie still has to
  // start, and has to end before its full length.
  source.entries["cut.mpg"] = {movie.begin(), movie.begin() + ptrdiff_t(movie.size() / 2)};
  ASSERT_TRUE(player.Play(&source, "cut.mpg", stage.window, false, 160, 120));
  EXPECT_GT(stage.host->now, 200u);
  EXPECT_LT(stage.host->now, 1800u);
}

TEST_F(MoviePlayer, PlacementCentresAndClipsToTheFrame) {
  // The reported rectangle is not clipped, but the uploaded one is: a width of 900 gives left (800
  // - 900) / 2 = -50 and right 850, while the upload covers 0 to 800.
  struct Case {
    int width, height;
    RECT rect;
  } cases[] = {
      {640, 480, {80, 60, 720, 540}},
      {800, 600, {0, 0, 800, 600}},
      {900, 700, {-50, -50, 850, 650}},
  };
  for (const Case& c : cases) {
    Stage local;
    // One picture is enough here, so a click at 50 ms ends each movie early.
    local.At(50, WM_LBUTTONUP);
    ASSERT_TRUE(player.Play(&source, "op.mpg", local.window, true, c.width, c.height));
    RECT r = player.GetVideoRect();
    EXPECT_EQ(r.left, c.rect.left);
    EXPECT_EQ(r.top, c.rect.top);
    EXPECT_EQ(r.right, c.rect.right);
    EXPECT_EQ(r.bottom, c.rect.bottom);
    ASSERT_FALSE(local.surface->uploadedRects.empty());
    const RECT& u = local.surface->uploadedRects.front();
    EXPECT_EQ(u.left, std::max(0, c.rect.left));
    EXPECT_EQ(u.right, std::min(800, c.rect.right));
    EXPECT_EQ(u.bottom, std::min(600, c.rect.bottom));
  }
}

TEST_F(MoviePlayer, ConstructorAndDestructorLog) {
  std::vector<std::string> lines;
  // The inner braces destroy the player while the sink is still installed, so the destructor's
  // line is caught too.
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  { CMovie other; }
  debug_output::SetSink({});
  EXPECT_EQ(lines, (std::vector<std::string>{"CMovie() is called.\n", "~CMovie() is called.\n"}));
}

class MovieSound : public MoviePlayer {
 protected:
  void SetUp() override {
    MoviePlayer::SetUp();
    auto output = std::make_unique<platform::HeadlessSoundOutput>();
    // The listener is a plain pointer to the object the host is about to own, so it is taken
    // before the move empties the unique_ptr.
    stage.host->listener = output.get();
    stage.host->sound = std::move(output);
    device.Create(stage.window);
    soundDevice = &device;
    std::filesystem::create_directories(folder);
    settings = std::make_unique<quillmoFDParameters>(folder.string() + "/");
    parameters = settings.get();
  }
  void TearDown() override {
    // Each global is cleared before the object it points to goes away, and the base class comes
    // last, in the reverse order of SetUp.
    parameters = nullptr;
    settings.reset();
    soundDevice = nullptr;
    std::filesystem::remove_all(folder);
    MoviePlayer::TearDown();
  }
  // Zero crossings per second and the loudest sample of what was heard.
  void Measure(int& crossings, int& peak) const {
    const auto& pcm = stage.host->heard;
    crossings = 0;
    peak = 0;
    // Samples of two channels alternate, so a step of 2 stays on the first channel. The loop
    // starts at 2 because each sample is compared with the one before it, at i - 2.
    for (size_t i = 2; i + 1 < pcm.size(); i += 2) {
      if ((pcm[i - 2] < 0) != (pcm[i] < 0)) ++crossings;
      peak = std::max(peak, std::abs(int(pcm[i])));
    }
    // Scales the count to one second of 44100 sample pairs: 440 crossings in 22050 pairs become
    // 880. The lower limit of 1 avoids a division by zero when nothing was heard.
    crossings = int(int64_t(crossings) * 44100 / int64_t(std::max<size_t>(1, pcm.size() / 2)));
  }

  // The seed and the fixture's address go into the name, so tests running side by side are
  // unlikely to share a settings folder.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("movie_sound_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  DirectSoundDevice device;
  std::unique_ptr<quillmoFDParameters> settings;
};

TEST_F(MovieSound, TheToneIsHeardWhileTheMoviePlays) {
  ASSERT_TRUE(player.Play(&source, "op.mpg", stage.window, false, 64, 48));
  int crossings, peak;
  Measure(crossings, peak);
  // A plain tone crosses zero twice per period, so 880 crossings a second mean 440 Hz.
  EXPECT_NEAR(crossings, 880, 60);
  EXPECT_GT(peak, 6000);
  EXPECT_LT(peak, 9500);
}

TEST_F(MovieSound, FollowsTheMusicVolumeAndMute) {
  settings->SetVolumeBGM(50);  // -6 dB halves the amplitude
  ASSERT_TRUE(player.Play(&source, "op.mpg", stage.window, false, 64, 48));
  int crossings, peak;
  Measure(crossings, peak);
  // These bounds are about half of the 6000 to 9500 expected at full volume.
  EXPECT_GT(peak, 3000);
  EXPECT_LT(peak, 4800);

  // Without this the samples of the first movie would be measured again and the peak could not be
  // 0.
  stage.host->heard.clear();
  settings->SetMuteBGM(true);
  ASSERT_TRUE(player.Play(&source, "op.mpg", stage.window, false, 64, 48));
  Measure(crossings, peak);
  EXPECT_EQ(peak, 0);
}

TEST(MovieSourceStreamTest, ReadsStopAtTheEndWithTheirCount) {
  EntrySource source;
  source.entries["m.mpg"] = std::vector<uint8_t>(25, 7);
  ASSERT_TRUE(source.OpenEntry("m.mpg"));
  MovieSourceStream stream(&source);
  EXPECT_EQ(stream.Size(), 25);
  EXPECT_EQ(stream.Alignment(), 1u);
  uint8_t buffer[16];
  EXPECT_EQ(stream.Read(buffer, 10), 10);
  EXPECT_EQ(stream.Read(buffer, 10), 10);
  EXPECT_EQ(stream.Read(buffer, 10), 5);  // the tail is delivered
  EXPECT_EQ(stream.Read(buffer, 10), 0);
  EXPECT_TRUE(stream.SetPointer(24));
  EXPECT_EQ(stream.Read(buffer, 10), 1);
  // A position equal to the size is valid and reads nothing. 26 and -1 are refused and leave the
  // position at 25.
  EXPECT_TRUE(stream.SetPointer(25));
  EXPECT_EQ(stream.Read(buffer, 10), 0);
  EXPECT_FALSE(stream.SetPointer(26));
  EXPECT_FALSE(stream.SetPointer(-1));
  EXPECT_EQ(stream.Position(), 25);
  // At position 3 there are 22 bytes left, so the -1 below comes from the closed entry and not
  // from the end of the data, which would give 0.
  EXPECT_TRUE(stream.SetPointer(3));
  source.CloseEntry();
  EXPECT_EQ(stream.Read(buffer, 4), -1);
  EXPECT_FALSE(stream.SetPointer(0));
}
