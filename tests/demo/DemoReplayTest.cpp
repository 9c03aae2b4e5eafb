// The whole demo story played headless from the title menu: シナリオ, the
// first scenario, Start, then every message clicked through and every choice
// taken along every branch to the story's end. At each click wait and each
// choice the presented frame is hashed and compared with demo_replay.txt; a
// changed screen fails with its frame written out as a PNG. One branch also
// quick-saves at a click wait and later loads that save into a fresh story
// scene, which must show the same frame, pixel for pixel, and backlog.
//
// The clocks run only as the test passes time and the random generator is
// seeded when the story starts, so the frames are the same on every run.
// The sound device stays closed and faces do not animate, so no sound thread
// decides when a frame is taken.
//
// After a deliberate change to the demo or its drawing, write the file (and
// the save-file fuzz target's demo seed, the branch's quick save) anew:
//   QUILLMO_UPDATE_GOLDEN=1 ctest --test-dir build -R DemoReplay
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "menus/MenuHooks.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/RandomGenerator.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/Layer.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIShape.h"
#include "runtime/image/CImage.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/scene/SaveThumbnail.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/Parameters.h"
#include "story/engine/Backlog.h"
#include "story/engine/SceneGame.h"
#include "story/engine/ScriptEngine.h"
#include "story/stage/StoryPictureObjects.h"
#include "tests/demo/DemoPasses.h"
#include "tests/support/HeadlessProgram.h"

namespace {

const std::string kGolden = std::string(QUILLMO_SOURCE_DIR) + "/tests/demo/demo_replay.txt";
const std::string kFuzzSeed = std::string(QUILLMO_SOURCE_DIR) + "/fuzz/corpus/save_file/demo_quicksave.sav";
const std::string kMismatchDir = std::string(QUILLMO_BINARY_DIR) + "/demo-replay";
// Passes a wait stands before its frame is taken and it is answered.
constexpr int kSettlePasses = 20;
constexpr int kMaxPasses = 60000;
constexpr int kMaxRuns = 32;
// The branch that saves, the click wait it saves at, and how many click
// waits later (and at least how many ticks, so the save's notice is gone)
// the save is loaded.
constexpr int kSaveAtStop = 2;
constexpr int kLoadAfterStops = 3;
constexpr uint32_t kLoadAfterTicks = 600;
// Screen points: the title menu's シナリオ, the first scenario's board, Start.
constexpr POINT kScenarios{450, 376}, kFirstScenario{200, 440}, kStart{640, 348};

uint64_t Hash(const CImage& image) {
  uint64_t h = 1469598103934665603ull;
  const uint8_t* p = image.Bits();
  for (uint32_t i = 0; i < image.Size(); ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::string Hex(uint64_t v) {
  char s[17];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
  return s;
}

// The backlog as the player sees it. The place count is left out: a loaded
// context keeps its stands but not the empty places between them.
std::vector<std::string> BacklogLines(ScriptEngine& engine) {
  std::vector<std::string> lines, seen;
  for (int i = 0; i < engine.GetBacklog().Count(); ++i) engine.GetBacklog().Entry(i)->Serialize(lines);
  for (const std::string& line : lines)
    if (line.compare(0, 4, "CT5\t") != 0) seen.push_back(line);
  return seen;
}

struct Stop {
  std::string label;  // branch, number, kind
  uint64_t hash;
};

// One play of the story along the given choices.
struct Play {
  std::vector<int> path;
  std::vector<int> taken, counts;  // every choice met: the one taken, how many it offered
  std::vector<Stop> stops;
  bool ended = false;
  bool saveAndLoad = false;
  std::string failure;
  // The save's frame and backlog, and what the loaded scene showed.
  std::unique_ptr<CImage> savedFrame;
  std::vector<std::string> savedBacklog, loadedBacklog;
  bool loadCompared = false;
  int loadDifferingPixels = -1;
  std::vector<std::string> mismatches;
};

std::string Name(const std::vector<int>& path) {
  std::string s = "branch";
  for (int c : path) s += "-" + std::to_string(c);
  return s;
}

class DemoReplay : public HeadlessProgram {
 protected:
  void SetUp() override {
    if (!FileExists((std::string(QUILLMO_BINARY_DIR) + "/scr.paz").c_str())) GTEST_SKIP() << "built without the demo";
    HeadlessProgram::SetUp();
  }

  // golden: the recorded hashes to compare with as the story runs; null to record only.
  void Replay(Play& run, const std::map<std::string, std::string>* golden) {
    InstallMenuHooks();
    InstallStoryPictureObjects();
    p->TestSound().SetOpenFails(true);
    Driver d(run, *this);
    d.golden = golden;
    p->TestWindow().whenEmpty = [&d](platform::HeadlessWindow& w) { d.Call(w); };
    WinMain(SW_SHOWNORMAL);
  }

  struct Driver {
    Driver(Play& r, DemoReplay& t) : run(r), test(t) {}
    Play& run;
    DemoReplay& test;
    DemoPasses passes;
    int phaseStart = 0, phase = 0;
    bool storySeen = false;
    int state = -1, inState = 0, stop = 0;
    SceneGame* story = nullptr;
    int savedStop = -1;
    uint32_t savedTick = 0;
    SceneGame* loaded = nullptr;
    std::string saveFile;

    void Click(platform::HeadlessWindow& w, POINT at) { passes.Click(w, at); }
    void Enter(platform::HeadlessWindow& w) {
      w.Script(WM_KEYDOWN, VK_RETURN, MakeKeyData(0x1C, false, false, false));
      w.Script(WM_KEYUP, VK_RETURN, MakeKeyData(0x1C, true, true, false));
      passes.Scripted();
    }
    void End(platform::HeadlessWindow& w, const std::string& failure = "") {
      if (!failure.empty() && run.failure.empty()) run.failure = failure;
      w.whenEmpty = nullptr;
      test.ConfirmedClose(w);
    }
    void Record(const std::string& kind) {
      std::string label = Name(run.path) + " " + std::to_string(stop) + " " + kind;
      if (loaded != nullptr) label += " loaded";
      const uint64_t hash = Hash(*frameImage);
      run.stops.push_back({label, hash});
      if (golden == nullptr) return;
      auto it = golden->find(label);
      if (it != golden->end() && it->second == Hex(hash)) return;
      const std::string png = kMismatchDir + "/" + Name(run.path) + "-" + std::to_string(stop) + ".png";
      std::filesystem::create_directories(kMismatchDir);
      frameImage->SavePNG(png);
      run.mismatches.push_back(label + ": " + (it == golden->end() ? "not recorded" : "the frame changed") +
                               ", now " + Hex(hash) + ", written to " + png);
    }
    const std::map<std::string, std::string>* golden = nullptr;

    void Call(platform::HeadlessWindow& w) {
      if (!passes.Begin(w)) return;
      const int pass = passes.Count();
      if (pass > kMaxPasses) return End(w, "the story did not end within the passes allowed");
      SceneGame* game = dynamic_cast<SceneGame*>(currentScene);
      if (game == nullptr || game->GetEngine() == nullptr) {
        if (storySeen && nextScene == nullptr) {
          run.ended = true;
          return End(w);
        }
        // The menus: the title's シナリオ, the first scenario, Start.
        const int since = pass - phaseStart;
        if (!storySeen && since == 150 && phase < 3) {
          const POINT at[] = {kScenarios, kFirstScenario, kStart};
          Click(w, at[phase++]);
          phaseStart = pass;
        }
        return;
      }
      if (!storySeen) {
        storySeen = true;
        // From here on everything the story draws follows the test's clock.
        for (Clock* c : {&frameTick, &scrollClock, &scriptTimer, &autoTimer, &transitionClock, &menuBarClock,
                         &overlayClock, &waitCounter, &typingCounter, &idleCounter})
          SetClock(*c, 0);
        SeedProgramRand(1);
        if (parameters != nullptr) parameters->SetAnimation(false);
      }
      story = game;
      ScriptEngine& e = *game->GetEngine();
      const int s = e.GetState();
      if (s != state) {
        state = s;
        inState = 0;
      }
      const bool clickWait = s == SEST_WAITCLICK || s == SEST_INLINE_PAUSE;
      if (!(clickWait || s == SEST_SELECT) || ++inState != kSettlePasses) return;
      ++stop;
      if (s == SEST_SELECT) {
        Record("choice");
        int count = 0;
        while (count < ChoiceMenu::kMaxChoices && e.Choices().Button(count) != nullptr) ++count;
        if (count == 0) return End(w, "a choice without buttons");
        const size_t k = run.taken.size();
        const int pick = k < run.path.size() ? run.path[k] : 0;
        if (pick >= count) return End(w, "the path asks for a choice that is not there");
        run.taken.push_back(pick);
        run.counts.push_back(count);
        const GUIShape* shape = e.Choices().Button(pick)->GetShape();
        if (shape == nullptr) return End(w, "a choice button without a place");
        // The button's place is in its layer, which stands centred on the screen.
        const POINT origin = e.Choices().GetLayer() ? e.Choices().GetLayer()->position : POINT{0, 0};
        Click(w, {origin.x + (shape->GetLeft() + shape->GetRight()) / 2,
                  origin.y + (shape->GetTop() + shape->GetBottom()) / 2});
        return;
      }
      if (loaded != nullptr && !run.loadCompared) {
        run.loadCompared = true;
        run.loadedBacklog = BacklogLines(e);
        int differing = 0;
        for (int y = 0; y < 600; ++y)
          for (int x = 0; x < 800; ++x) differing += frameImage->GetPixelRaw(x, y) != run.savedFrame->GetPixelRaw(x, y);
        run.loadDifferingPixels = differing;
        if (differing != 0) {
          std::filesystem::create_directories(kMismatchDir);
          frameImage->SavePNG(kMismatchDir + "/loaded-" + Name(run.path) + ".png");
        }
      }
      Record("click");
      if (run.saveAndLoad && savedStop < 0 && stop == kSaveAtStop) {
        // The quick save of the menu bar and the popup.
        savedStop = stop;
        savedTick = frameTick.load();
        run.savedFrame = std::make_unique<CImage>(800, 600, 32);
        run.savedFrame->Copy(frameImage);
        run.savedBacklog = BacklogLines(e);
        const int number = parameters ? parameters->GetQuickSaveFileNumber() : 1;
        e.OnGameMenuClicked(GameCommand::kQuickSave);
        std::string thumbnail;
        game->GetSaveFilePaths(number, saveFile, thumbnail);
        if (!FileExists(saveFile.c_str()) || !FileExists(thumbnail.c_str()))
          return End(w, "the quick save wrote no slot or no thumbnail");
        // The same command keeps the save-file fuzz target's demo seed current.
        if (golden == nullptr)
          std::filesystem::copy_file(saveFile, kFuzzSeed, std::filesystem::copy_options::overwrite_existing);
      } else if (savedStop >= 0 && loaded == nullptr && stop >= savedStop + kLoadAfterStops &&
                 frameTick.load() - savedTick >= kLoadAfterTicks) {
        // A fresh story scene loads the save, as the load screen does, and replaces this one.
        auto* fresh = new SceneGame();
        if (!fresh->Init() || !fresh->LoadGame(saveFile)) {
          delete fresh;
          return End(w, "the quick save did not load into a fresh story scene");
        }
        loaded = fresh;
        nextScene = fresh;
        return;
      }
      Enter(w);
    }
  };
};

std::map<std::string, std::string> ReadGolden() {
  std::map<std::string, std::string> golden;
  std::ifstream in(kGolden);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.rfind(' ');
    if (space != std::string::npos) golden[line.substr(0, space)] = line.substr(space + 1);
  }
  return golden;
}

TEST_F(DemoReplay, EveryBranchFromTheTitleMenuToTheEndShowsTheRecordedFrames) {
  const bool update = std::getenv("QUILLMO_UPDATE_GOLDEN") != nullptr;
  const std::map<std::string, std::string> golden = ReadGolden();
  if (!update) {
    ASSERT_FALSE(golden.empty()) << kGolden << " is missing; write it with QUILLMO_UPDATE_GOLDEN=1";
  }
  std::vector<std::vector<int>> paths{{}};
  std::vector<Stop> all;
  bool savedAndLoaded = false;
  for (size_t i = 0; i < paths.size(); ++i) {
    ASSERT_LT(i, static_cast<size_t>(kMaxRuns)) << "more branches than the replay allows";
    if (i > 0) {
      TearDown();
      SetUp();
    }
    Play run;
    run.path = paths[i];
    run.saveAndLoad = i == 0;
    Replay(run, update ? nullptr : &golden);
    SCOPED_TRACE(Name(run.path));
    for (const std::string& m : run.mismatches) ADD_FAILURE() << m;
    if (!run.failure.empty()) {
      const std::vector<std::string> lines = log.Lines();
      std::string tail;
      for (size_t n = lines.size() > 40 ? lines.size() - 40 : 0; n < lines.size(); ++n) tail += lines[n];
      FAIL() << run.failure << "\nThe last lines logged:\n" << tail;
    }
    ASSERT_TRUE(run.ended);
    if (run.saveAndLoad) {
      ASSERT_TRUE(run.loadCompared) << "the save was never loaded";
      EXPECT_EQ(run.loadDifferingPixels, 0) << "the loaded story's frame differs: " << kMismatchDir << "/loaded-"
                                            << Name(run.path) << ".png";
      EXPECT_EQ(run.loadedBacklog, run.savedBacklog);
      savedAndLoaded = true;
    }
    // Every branch that a choice met first in this run offers.
    for (size_t k = run.path.size(); k < run.taken.size(); ++k)
      for (int j = 1; j < run.counts[k]; ++j) {
        std::vector<int> branch(run.taken.begin(), run.taken.begin() + static_cast<long>(k));
        branch.push_back(j);
        paths.push_back(branch);
      }
    all.insert(all.end(), run.stops.begin(), run.stops.end());
  }
  EXPECT_TRUE(savedAndLoaded);
  EXPECT_GE(paths.size(), 2u) << "the demo story offers no choice";

  if (update) {
    std::ofstream out(kGolden);
    out << "# The demo story's frames at every click wait and choice, one branch after another.\n"
           "# Written by: QUILLMO_UPDATE_GOLDEN=1 ctest --test-dir build -R DemoReplay\n";
    for (const Stop& s : all) out << s.label << ' ' << Hex(s.hash) << '\n';
    ASSERT_TRUE(out.good());
    return;
  }
  EXPECT_EQ(golden.size(), all.size()) << "the story has other stops than recorded";
}

}  // namespace
