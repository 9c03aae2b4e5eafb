/*
 * Fixes what the base Scene does when nothing is overridden: the line each default writes to the
 * debug output and the value it returns. The fixture's sink gathers those lines, and the tests
 * compare them in full or expect none. Construction already runs Init and destruction runs
 * Destroy, so a test that looks at later calls first clears the lines the constructor left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/scene/Scene.h"

namespace {

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink holds this fixture's address, so TearDown has to remove it before the fixture goes.
    debug_output::SetSink([this](const std::string& line) { lines.push_back(line); });
  }
  void TearDown() override { debug_output::SetSink(nullptr); }
  std::vector<std::string> lines;
};

// Shows when Destroy reaches Cleanup. A Destroy run by the base destructor is not counted, since
// the derived part is already gone by then.
class CountingScene : public Scene {
 public:
  void Cleanup() override { ++cleanups; }
  int cleanups = 0;
};

TEST_F(SceneTest, ConstructionRunsTheBaseInitAndDestructionTheBaseDestroy) {
  {
    // The inner block ends the scene's life before the comparison, so the lines of destruction are
    // in the list too.
    Scene scene;
    EXPECT_TRUE(scene.IsInitialised());
    // Both calls succeed without a line of their own: the list below holds a single Init line, the
    // one from construction.
    EXPECT_TRUE(scene.Init());
    EXPECT_TRUE(scene.Init());
  }
  // The manager's line comes last because members are destroyed after the destructor's body, which
  // is where Destroy runs.
  EXPECT_EQ(lines, (std::vector<std::string>{"Scene::Scene() is called.\n", "Scene::Init() is called.\n",
                                             "Scene::~Scene() is called.\n", "Scene::Destroy() is called.\n",
                                             "GUIManager::~GUIManager() is called.\n"}));
}

TEST_F(SceneTest, DestroyCleansUpOnlyAnInitialisedScene) {
  CountingScene scene;
  scene.Destroy();
  EXPECT_EQ(scene.cleanups, 1);
  EXPECT_FALSE(scene.IsInitialised());
  // The scene is no longer initialised, so this second Destroy does no cleaning and the count
  // stays at 1.
  scene.Destroy();
  EXPECT_EQ(scene.cleanups, 1);
  // Init after Destroy starts the scene again, and says so again.
  lines.clear();
  scene.Init();
  EXPECT_EQ(lines, (std::vector<std::string>{"Scene::Init() is called.\n"}));
}

TEST_F(SceneTest, DefaultsLogTheirCallAndGiveTheNeutralResult) {
  Scene scene;
  // For a method without a result the lambda itself returns -2, so only the logged line is really
  // tested. The methods with a result give 0 or 1 here, which keeps the two kinds apart.
  struct Case {
    std::function<int()> call;  // the result, or -2 for none
    const char* line;
    int result;
  };
  // Lines are compared character for character, final newline included. Overloads have rows of
  // their own, because their results can differ: LoadGame gives 1 for a path but 0 for a number.
  // Arguments appear as the stream of text shows them, so SetSkip(true) logs 1 and WA_ACTIVE logs
  // 1.
  const Case cases[] = {
      {[&] { scene.OnPaint(1, 2, 3); return -2; }, "Scene::OnPaint() is called.\n", -2},
      {[&] { scene.OnMouseWheel(1, 2, -120); return -2; }, "Scene::OnMouseWheel() is called.\n", -2},
      {[&] { scene.OnMouseAction(1, 2, 1, false); return -2; }, "Scene::OnMouseAction() is called.\n", -2},
      {[&] { return int(scene.OnMButtonClicked()); }, "Scene::OnMButtonClicked() is called.\n", 0},
      {[&] { return int(scene.OnRButtonClicked()); }, "Scene::OnRButtonClicked() is called.\n", 0},
      {[&] { scene.OnPanicKeyDown(); return -2; }, "Scene::OnPanicKeyDown() is called.\n", -2},
      {[&] { return int(scene.OnKeyDown(VK_RETURN, 1)); }, "Scene::OnKeyDown() is called.\n", 1},
      {[&] { return int(scene.OnKeyUp(VK_RETURN, 1)); }, "Scene::OnKeyUp() is called.\n", 1},
      {[&] { scene.PropertyChanged(); return -2; }, "Scene::PropertyChanged() is called.\n", -2},
      {[&] { scene.SoundPropertyChanged(); return -2; }, "Scene::SoundPropertyChanged() is called.\n", -2},
      {[&] { return int(scene.Exec()); }, "Scene::Exec() is called.\n", 0},
      {[&] { return int(scene.Shutdown()); }, "Scene::Shutdown() is called.\n", 1},
      {[&] { scene.SwitchBackLogMode(); return -2; }, "Scene::SwitchBacKLogMode() is called.\n", -2},
      {[&] { scene.SwitchMessageWindow(); return -2; }, "Scene::SwitchMessageWindow() is called.\n", -2},
      {[&] { return int(scene.SaveGame("a.sav", "a.png", "note", nullptr, 30)); },
       "Scene::SaveGame( a.sav, a.png, note ), limit=30 is called.\n", 1},
      {[&] { scene.SaveGame(7); return -2; }, "Scene::SaveGame( 7 ) is called.\n", -2},
      {[&] { return int(scene.LoadGame(std::string("a.sav"))); }, "Scene::LoadGame( a.sav ) is called.\n", 1},
      {[&] { return int(scene.LoadGame(7)); }, "Scene::LoadGame( 7 ) is called.\n", 0},
      {[&] { scene.SetSkip(true); return -2; }, "Scene::SetSkip( 1 ) is called.\n", -2},
      {[&] { scene.OnStageLoaded(nullptr, nullptr, 0, 0); return -2; }, "Scene::OnStageLoaded() is called.\n", -2},
      {[&] { scene.OnBacklogEnter(); return -2; }, "Scene::OnBacklogEnter() is called.\n", -2},
      {[&] { scene.OnBacklogExit(); return -2; }, "Scene::OnBacklogExit() is called.\n", -2},
      {[&] { scene.Execute("koikoi", "3"); return -2; }, "Scene::Execute( koikoi, 3 )is called.\n", -2},
      {[&] { return int(scene.Suspend()); }, "Scene::Suspend() is called.\n", 1},
      {[&] { return int(scene.Resume()); }, "Scene::Resume() is called.\n", 1},
      {[&] { scene.HandleMouseOver(4); return -2; }, "Scene::HandleMouseOver( 4 ) is called.\n", -2},
      {[&] { scene.HandleMouseLeave(4); return -2; }, "Scene::HandleMouseLeave( 4 ) is called.\n", -2},
      {[&] { scene.HandleMouseClicked(4); return -2; }, "Scene::HandleMouseClicked( 4 ) is called.\n", -2},
      {[&] { scene.WindowActivated(WA_ACTIVE); return -2; }, "Scene::WindowActivated( 1 ) is called.\n", -2},
      {[&] { scene.OnSystemMenuOpened(); return -2; }, "Scene::OnSystemMenuOpened() is called.\n", -2},
      {[&] { scene.OnSystemMenuClosed(); return -2; }, "Scene::OnSystemMenuClosed() is called.\n", -2},
      {[&] { scene.OnIdle(); return -2; }, "Scene::OnIdle() is called.\n", -2},
      {[&] { scene.OnPopupMenuSelected("qsave"); return -2; }, "Scene::PopupMenuSelected( qsave ) is called.\n", -2},
  };
  for (const Case& c : cases) {
    // Drops the constructor's lines before the first case and the previous case's line before the
    // others, so exactly one line must remain.
    lines.clear();
    // The expected line doubles as the failure text, since the cases have no names.
    EXPECT_EQ(c.call(), c.result) << c.line;
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
  }
}

TEST_F(SceneTest, SilentDefaults) {
  Scene scene;
  // The check at the end must see only what the calls below write, not the constructor's lines.
  lines.clear();
  // A null choice is passed over in silence, whereas "qsave" is logged in the table above. The
  // mouse handlers behave likewise: called with a number they log, called with a string they do
  // not.
  scene.OnPopupMenuSelected(static_cast<const char*>(nullptr));
  scene.HandleMouseOver(std::string("button01"));
  scene.HandleMouseClicked(std::string("button01"));
  scene.SpareHook();
  scene.BuildGameMenu(nullptr, nullptr);
  // The preset text shows that GetSaveFilePaths can answer true and still leave the save path
  // untouched.
  std::string save = "keep", thumbnail = "keep";
  EXPECT_TRUE(scene.GetSaveFilePaths(3, save, thumbnail));
  EXPECT_EQ(save, "keep");
  EXPECT_TRUE(scene.SaveWithThumbnail("a", "b", "c", 1));
  EXPECT_EQ(scene.SpareQuery(1, 2, 3), -1);
  EXPECT_TRUE(lines.empty());
}

TEST_F(SceneTest, IdIsOneSharedStringAndTheManagerIsTheMember) {
  Scene a, b;
  // Comparing addresses proves that both scenes hand out the same string object, not just equal
  // texts.
  EXPECT_EQ(&a.GetID(), &b.GetID());
  EXPECT_EQ(a.GetID(), "scene");
  // Repeated calls give the same pointer within a scene, while two scenes have different managers.
  EXPECT_EQ(a.GetGUIManager(), a.GetGUIManager());
  EXPECT_NE(a.GetGUIManager(), b.GetGUIManager());
}

}  // namespace
