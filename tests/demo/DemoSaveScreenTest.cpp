// The save and load screen in the whole program, headless on the demo: the
// fourth scenario started from the title menu, saved from the story's game
// menu into slot 3 of page 1 with a comment holding "\", saved again onto a
// full disk (told, the slot kept byte for byte), then loaded through the
// scenario menu's Load into a fresh story showing the saved screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuHooks.h"
#include "menus/SceneStoryMenu.h"
#include "menus/overlays/SaveLoadMenu.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/StringTable.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/image/CImage.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/scene/SceneDriver.h"
#include "story/engine/SceneGame.h"
#include "story/engine/ScriptEngine.h"
#include "story/stage/StoryPictureObjects.h"
#include "tests/demo/DemoPasses.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HeadlessProgram.h"

namespace {

// At 10 ms of manual timer a pass this is 200 s, so a step whose condition is never met ends with
// a failure text instead of hanging the test.
constexpr int kMaxPasses = 20000;
constexpr int kSettlePasses = 20;
// The title's シナリオ, the fourth scenario's board, Start, and Load.
constexpr POINT kScenarios{450, 376}, kFourthScenario{440, 470}, kStart{640, 348}, kLoad{640, 372};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Plays the script as a state machine inside the program's own loop: WinMain blocks, the window's
// idle hook enters Call once per pass, and each step waits for its condition, scripts the next
// input and moves step on. Whatever the checks need is copied into members on the way, because the
// scenes and menus are gone once WinMain returns.
class DemoSaveScreen : public HeadlessProgram {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so the program fixture is not set up without the demo
    // archive.
    if (!FileExists((std::string(QUILLMO_BINARY_DIR) + "/scr.paz").c_str())) GTEST_SKIP() << "built without the demo";
    HeadlessProgram::SetUp();
  }

  enum Step { kMenus, kStory, kSaving, kFullDisk, kToScenarioMenu, kLoading, kLoaded, kDone };

  void Click(platform::HeadlessWindow& w, POINT at, bool twice = false) { passes.Click(w, at, twice); }
  void Finish(platform::HeadlessWindow& w, const std::string& why = "") {
    // The first reason is kept; a later one would hide the cause.
    if (!why.empty() && failure.empty()) failure = why;
    // Unhooked before the close, so that the passes of the shutdown do not run the script on. The
    // disk limit is lifted too, as a run can fail while it is in force.
    w.whenEmpty = nullptr;
    disk.reset();
    ConfirmedClose(w);
  }
  // Null both when no menu is up and when the menu is of another type, so waiting for a menu to go
  // tests systemMenu itself.
  SaveLoadMenu* Screen() const { return dynamic_cast<SaveLoadMenu*>(systemMenu); }
  // The story waits for a click, settled for a while.
  bool StoryWaits() {
    auto* game = dynamic_cast<SceneGame*>(currentScene);
    // With a scene change pending, the current scene is about to be replaced and its state says
    // nothing about the next one.
    if (game == nullptr || game->GetEngine() == nullptr || nextScene != nullptr) return false;
    const int s = game->GetEngine()->GetState();
    if (s != SEST_WAITCLICK) {
      // Any other state restarts the count, so the 20 passes are consecutive ones at a click wait.
      waited = 0;
      return false;
    }
    return ++waited >= kSettlePasses;
  }
  bool ScreenOpen() {
    if (Screen() == nullptr || Screen()->State() != SystemMenuOverlay::kOpen) return false;
    // Shares waited with StoryWaits and does not reset it, so the step before must leave it at 0.
    return ++waited >= kSettlePasses;
  }

  void Call(platform::HeadlessWindow& w) {
    if (!passes.Begin(w)) return;
    if (passes.Count() > kMaxPasses) return Finish(w, "the run did not end within the passes allowed");
    const std::string slot = quillmoFDConstants::SaveDirectory + "embr0013";
    switch (step) {
      case kMenus:
        // A click every 150 passes, 1.5 s of the manual timer. The third one leaves this step, so
        // clicks stays within the array.
        if (++waited == 150) {
          waited = 0;
          const POINT at[] = {kScenarios, kFourthScenario, kStart};
          Click(w, at[clicks++]);
          if (clicks == 3) step = kStory;
        }
        return;
      case kStory:
        if (!StoryWaits()) return;
        // Taken before the menu is opened, so that the frame holds the story alone.
        savedFrame.Copy(frameImage);
        p->TestPrompt().answers.push_back(std::string("テスト\\"));
        dynamic_cast<SceneGame*>(currentScene)->GetEngine()->OnGameMenuClicked(GameCommand::kSave);
        waited = 0;
        step = kSaving;
        return;
      case kSaving:
        if (Screen() != nullptr && !saveAsked) {
          if (!ScreenOpen()) return;
          saveAsked = true;
          if (Screen()->Page() != 1) return Finish(w, "the save screen did not open on page 1");
          Click(w, {203, 394}, true);
          return;
        }
        // Until saveAsked is set, a null systemMenu means that the screen has not come up yet;
        // afterwards it means that it has closed.
        if (!saveAsked || systemMenu != nullptr || !FileExists((slot + ".sav").c_str())) return;
        // Holds the whole file, whatever the name says: the copy read after the full disk is
        // compared with all of it.
        savedHead = ReadAll(slot + ".sav");
        savedThumbnail.LoadFile(slot + ".png", false);
        // Again, onto a disk that takes nothing.
        p->TestPrompt().answers.push_back(std::string("full"));
        p->TestDialogs().answers.push_back(IDYES);
        dynamic_cast<SceneGame*>(currentScene)->GetEngine()->OnGameMenuClicked(GameCommand::kSave);
        waited = 0;
        step = kFullDisk;
        return;
      case kFullDisk:
        if (!fullAsked) {
          if (!ScreenOpen()) return;
          fullAsked = true;
          // Set only now, since the earlier steps need their files written, and lifted once the
          // screen has closed.
          disk = std::make_unique<FileSizeLimit>(0);
          Click(w, {203, 394}, true);
          return;
        }
        if (systemMenu != nullptr) return;
        disk.reset();
        afterFullDisk = ReadAll(slot + ".sav");
        afterFullDiskThumbnail = ReadAll(slot + ".png");
        nextScene = new SceneStoryMenu;
        waited = 0;
        step = kToScenarioMenu;
        return;
      case kToScenarioMenu:
        // The count starts only when the scenario menu has become the current scene, as the null
        // check comes first.
        if (dynamic_cast<SceneStoryMenu*>(currentScene) == nullptr || ++waited < 150) return;
        Click(w, kLoad);
        waited = 0;
        step = kLoading;
        return;
      case kLoading:
        if (!ScreenOpen()) return;
        loadPage = Screen()->Page();
        Click(w, {203, 394}, true);
        waited = 0;
        step = kLoaded;
        return;
      case kLoaded:
        if (!StoryWaits()) return;
        // Left at -1 until here, so a run that never compared cannot pass for one without
        // differences.
        differing = 0;
        for (int y = 0; y < 600; ++y)
          for (int x = 0; x < 800; ++x) differing += frameImage->GetPixelRaw(x, y) != savedFrame.GetPixelRaw(x, y);
        if (differing != 0) frameImage->SavePNG(std::string(QUILLMO_BINARY_DIR) + "/demo-save-screen-loaded.png");
        step = kDone;
        return Finish(w);
      case kDone:
        return;
    }
  }

  Step step = kMenus;
  DemoPasses passes;
  bool saveAsked = false, fullAsked = false;
  int waited = 0, clicks = 0, loadPage = -1;
  long differing = -1;
  std::string failure, savedHead, afterFullDisk, afterFullDiskThumbnail;
  CImage savedFrame{800, 600, 32};
  CImage savedThumbnail;
  std::unique_ptr<FileSizeLimit> disk;
};

TEST_F(DemoSaveScreen, SavesIntoPageOneSlotThreeKeepsItOnAFullDiskAndLoadsItFromTheScenarioMenu) {
  InstallMenuHooks();
  InstallStoryPictureObjects();
  p->TestSound().SetOpenFails(true);
  p->TestWindow().whenEmpty = [this](platform::HeadlessWindow& w) { Call(w); };
  WinMain(SW_SHOWNORMAL);
  // These globals outlive the test. They are cleared ahead of the first ASSERT, which would leave
  // the body early.
  makeSaveMenu = makeLoadMenu = makeConfigMenu = nullptr;
  ASSERT_EQ(failure, "");
  ASSERT_EQ(step, kDone);

  // The head as the story scene writes it: the id, the comment with the
  // full-width sign for "\", then the route (0 before the story's choice).
  const std::string head = std::string("Zavell/EMBERWICKLANTERN 1.00") + '\0' + "テスト" + "\x81\x8F" + '\0' +
                           std::string("\0\0\0\0", 4) + "\x78\x9C";
  // A file shorter than the head yields a shorter substr and a failed comparison, not an
  // exception.
  EXPECT_EQ(savedHead.substr(0, head.size()), head);
  // An eighth of the 800 by 600 screen each way.
  EXPECT_EQ(savedThumbnail.Width(), 100);
  EXPECT_EQ(savedThumbnail.Height(), 75);

  // The full disk: told, and the slot as it was.
  bool told = false;
  // Searches every dialog shown, as the notice need not be the only one.
  for (const auto& shown : p->TestDialogs().shown) told = told || shown.text == LoadStringResource(IDS_SAVE_FAILED);
  EXPECT_TRUE(told);
  EXPECT_EQ(afterFullDisk, savedHead);
  EXPECT_FALSE(afterFullDiskThumbnail.empty());

  EXPECT_EQ(loadPage, 1);
  EXPECT_EQ(differing, 0) << "written to demo-save-screen-loaded.png";
}

}  // namespace
