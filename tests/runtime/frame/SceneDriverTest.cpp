/*
 * Drives SceneProc one pass at a time with recording scenes planted in the global scene pointers,
 * and compares the calls they log. The pointers decide each pass: currentScene runs, nextScene
 * waits to replace it, suspendedScene waits to be resumed, and returnScene keeps a parked scene
 * for later. An open systemMenu overlay is updated in the same pass, after the scene. Scenes and
 * overlays append to one log, which a test takes and empties between steps, so an expected list
 * fixes the order of calls as well as their number.
 */
#include <gtest/gtest.h>

#include "runtime/base/Clocks.h"
#include "platform/DebugOutput.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/support/RecordingScene.h"

namespace {

class SceneDriverTest : public ::testing::Test {
 protected:
  // The scene pointers are globals and would carry one test's scenes into the next. The reset runs
  // while the fixture's log still exists, which matters because a recording scene writes to it
  // when deleted.
  void TearDown() override { ResetSceneDriver(); }

  RecordingScene* Make(const std::string& name) { return new RecordingScene(name, log); }
  // The log since the last call.
  CallLog Take() {
    // Swapping empties the log but keeps the same object, to which the scenes go on writing.
    CallLog taken;
    taken.swap(log);
    return taken;
  }

  CallLog log;
};

TEST_F(SceneDriverTest, NothingAtAllEndsTheProgram) { EXPECT_FALSE(SceneProc()); }

TEST_F(SceneDriverTest, ExecResultEndsTheProgramOnlyWhenNothingWaits) {
  RecordingScene* scene = Make("a");
  currentScene = scene;
  EXPECT_TRUE(SceneProc());
  // Nothing waits in nextScene here, so the false answer becomes the result of the whole pass.
  scene->execAnswer = false;
  EXPECT_FALSE(SceneProc());

  // With a successor waiting, a false Exec is not the end.
  RecordingScene* b = Make("b");
  // The pass still begins with a's Exec, which again answers false. Because b waits, that one call
  // also shuts a down, deletes it and initialises b.
  nextScene = b;
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(currentScene, b);
  EXPECT_EQ(Take(), (CallLog{"a.Exec", "a.Exec", "a.Exec", "a.Shutdown", "a.deleted", "b.Init"}));
}

TEST_F(SceneDriverTest, InitIsAskedOverPassesUntilItAgreesWithNoSceneRunningMeanwhile) {
  RecordingScene* next = Make("menu");
  // Passes 1 and 2 are refused and leave the scene in nextScene. Pass 3 makes it current, but its
  // first Exec comes only in pass 4.
  next->initAnswers = {false, false, true};
  nextScene = next;
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(currentScene, nullptr);
  EXPECT_TRUE(SceneProc());
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(currentScene, next);
  EXPECT_EQ(nextScene, nullptr);
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(Take(), (CallLog{"menu.Init", "menu.Init", "menu.Init", "menu.Exec"}));
}

TEST_F(SceneDriverTest, ShutdownIsAskedOverPassesWhileTheOldSceneKeepsRunning) {
  RecordingScene* old = Make("old");
  // Two refusals for three passes: once the list is used up Shutdown agrees, so the handover
  // happens in pass 3, after a third Exec of the old scene.
  old->shutdownAnswers = {false, false};
  currentScene = old;
  nextScene = Make("new");
  for (int pass = 0; pass < 3; ++pass) EXPECT_TRUE(SceneProc());
  EXPECT_EQ(Take(), (CallLog{"old.Exec", "old.Shutdown", "old.Exec", "old.Shutdown", "old.Exec", "old.Shutdown",
                             "old.deleted", "new.Init"}));
  EXPECT_NE(currentScene, nullptr);
  EXPECT_EQ(nextScene, nullptr);
}

TEST_F(SceneDriverTest, AParkedStoryComesBackAsTheSameObjectWithoutInit) {
  RecordingScene* story = Make("story");
  RecordingScene* cards = Make("cards");
  currentScene = story;
  // The story parks itself and starts the card game from inside its Exec.
  story->onExec = [&](RecordingScene& self) {
    // Keeps the hook from parking the story again once a successor or a parked scene is set.
    if (nextScene != nullptr || returnScene != nullptr) return;
    returnScene = &self;
    // Clearing currentScene inside Exec takes the story away from the driver, which would
    // otherwise shut it down and delete it to make room for the cards.
    currentScene = nullptr;
    nextScene = cards;
  };
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(currentScene, cards);
  EXPECT_EQ(returnScene, story);
  EXPECT_EQ(Take(), (CallLog{"story.Exec", "cards.Init"}));

  story->onExec = nullptr;
  // The match ends: the card game hands the story back.
  cards->onExec = [](RecordingScene&) {
    // The card game stays current itself, so the same pass shuts it down and deletes it before the
    // story gets Resume.
    suspendedScene = returnScene;
    returnScene = nullptr;
  };
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(currentScene, story);
  EXPECT_EQ(suspendedScene, nullptr);
  EXPECT_EQ(Take(), (CallLog{"cards.Exec", "cards.Shutdown", "cards.deleted", "story.Resume"}));
}

TEST_F(SceneDriverTest, ASuspendedSceneGoesBeforeAWaitingNextScene) {
  RecordingScene* parked = Make("parked");
  currentScene = Make("running");
  suspendedScene = parked;
  nextScene = Make("next");
  // The first pass brings in the parked scene and leaves nextScene waiting. The second runs the
  // parked scene once and then replaces it with the next one.
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(currentScene, parked);
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(Take(), (CallLog{"running.Exec", "running.Shutdown", "running.deleted", "parked.Resume", "parked.Exec",
                             "parked.Shutdown", "parked.deleted", "next.Init"}));
}

TEST_F(SceneDriverTest, ARefusedResumeDropsThatSceneAndTheTitleMenuStartsNormally) {
  debug_output::SetSink([](const std::string&) {});
  // The lambda below captures nothing, so it reaches this test's log through a static pointer.
  static CallLog* titleLog = nullptr;
  titleLog = &log;
  makeMainMenuScene = [] { return static_cast<Scene*>(new RecordingScene("title", *titleLog)); };
  RecordingScene* parked = Make("parked");
  parked->resumeAnswers = {false};
  suspendedScene = parked;
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(Take(), (CallLog{"parked.Resume", "parked.deleted"}));
  EXPECT_EQ(currentScene, nullptr);
  ASSERT_NE(nextScene, nullptr);
  // The title menu comes in through its Init, like any new scene.
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(Take(), (CallLog{"title.Init"}));
  EXPECT_NE(currentScene, nullptr);
  // The factory writes to a log that ends with this test, so it must not stay installed.
  makeMainMenuScene = nullptr;
  debug_output::SetSink(nullptr);
}

TEST_F(SceneDriverTest, TheOverlayIsUpdatedAfterTheSceneAndDeletedOnceFinished) {
  currentScene = Make("scene");
  auto* overlay = new RecordingOverlay(log);
  // The overlay survives its first Update and is deleted in the pass of its second.
  overlay->finishAfter = 2;
  systemMenu = overlay;
  EXPECT_TRUE(IsSystemMenuOpen());
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(systemMenu, overlay);
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(systemMenu, nullptr);
  EXPECT_FALSE(IsSystemMenuOpen());
  EXPECT_EQ(Take(), (CallLog{"scene.Exec", "overlay.Update", "scene.Exec", "overlay.Update", "overlay.deleted"}));
}

TEST_F(SceneDriverTest, AnOverlayFinishingAsAReplacementStartsGoesBeforeTheOldSceneShutsDown) {
  currentScene = Make("old");
  nextScene = Make("new");
  // Without finishAfter the overlay is done at its first Update, in the very pass that replaces
  // the scene.
  systemMenu = new RecordingOverlay(log);
  EXPECT_TRUE(SceneProc());
  EXPECT_EQ(Take(), (CallLog{"old.Exec", "overlay.Update", "overlay.deleted", "old.Shutdown", "old.deleted",
                             "new.Init"}));
}

TEST_F(SceneDriverTest, OpeningAnOverlayWhileOneIsOpenChangesNothing) {
  auto* overlay = new RecordingOverlay(log);
  systemMenu = overlay;
  for (auto open : {&OpenConfigMenu, &OpenSaveMenu, &OpenLoadMenu}) {
    // A refused opening returns false and leaves the pointer to the open overlay as it was.
    EXPECT_FALSE(open());
    EXPECT_EQ(systemMenu, overlay);
  }
}

}  // namespace
