// ".movie" through the engine on the headless platform: the movie of archive 9
// plays to its end in the window while the story waits, the music is faded
// first, and the story goes on with the next line.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/display/MainWindow.h"
#include "runtime/movie/CMovie.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/ScriptEngine.h"
#include "tests/runtime/movie/MoviePlayerFixture.h"
#include "tests/runtime/movie/TestMovie.h"
#include "tests/story/StoryFixture.h"

namespace {

class MovieOperations : public ScriptArchiveTest {
 protected:
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    Entries(9, ArchiveName(9), {{"ed.mpg", test_movie::OneSecond()}});
    stage = std::make_unique<movie_test::Stage>();
    savedPlayer_ = moviePlayer;
    moviePlayer = &player;
    savedWindow_ = mainWindow;
    mainWindow = stage->window;
    storyVariables = &local;
  }
  void TearDown() override {
    storyVariables = nullptr;
    mainWindow = savedWindow_;
    moviePlayer = savedPlayer_;
    stage.reset();
    ScriptArchiveTest::TearDown();
  }
  // Runs the script to its end; the passes taken.
  int Run(const std::string& script) {
    Scripts({{"test.sc", script}});
    ScriptEngine engine(&global, &local, nullptr, nullptr, false);
    EXPECT_TRUE(engine.LoadScript("test.sc"));
    int passes = 0;
    while (engine.Exec(-1) && ++passes < 50) {
    }
    return passes;
  }

  std::unique_ptr<movie_test::Stage> stage;
  CMovie player;
  VariableStore global, local;

 private:
  CMovie* savedPlayer_ = nullptr;
  platform::Window* savedWindow_ = nullptr;
};

TEST_F(MovieOperations, TheStoryWaitsForItsMovieAndGoesOn) {
  Run(".movie 4 ed.mpg 800 600 t\n.set after = 1\n.end\n");
  EXPECT_TRUE(local.Exists("after"));
  // A second of pictures on the manual clock, all of them shown.
  EXPECT_GE(stage->host->now, 1000u);
  ASSERT_GE(stage->shots.size(), 24u);
  EXPECT_NE(stage->shots.front().pixels, stage->shots.back().pixels);
  EXPECT_FALSE(Logged("cannot be played"));
}

TEST_F(MovieOperations, AClickEndsASkippableMovieEarly) {
  stage->At(300, WM_LBUTTONUP);
  Run(".movie 4 ed.mpg 800 600 t\n.set after = 1\n.end\n");
  EXPECT_TRUE(local.Exists("after"));
  EXPECT_LT(stage->host->now, 600u);
}

TEST_F(MovieOperations, AMissingOrDamagedMovieIsLoggedOnceAndSkipped) {
  Entries(9, ArchiveName(9), {{"bad.mpg", std::vector<uint8_t>(4000, 0x47)}});
  Run(".movie 4 gone.mpg 800 600 t\n.movie 5 bad.mpg 800 600 t\n.set after = 1\n.end\n");
  EXPECT_TRUE(local.Exists("after"));
  EXPECT_EQ(CountLogged("ScriptEngine::cmdif_PlayMovie() : gone.mpg cannot be played."), 1);
  EXPECT_EQ(CountLogged("ScriptEngine::cmdif_PlayMovie() : bad.mpg cannot be played."), 1);
}

}  // namespace
