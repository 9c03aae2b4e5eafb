// The helpers every menu scene holds: the button list that registers a
// table of buttons and takes them away again, and the next-scene choice
// that a handler makes and Exec carries out.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <utility>

#include "menus/MenuButtons.h"
#include "menus/MenuSceneFade.h"
#include "menus/NextSceneChoice.h"
#include "runtime/gui/GUIListener.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"

namespace {

struct Entry {
  const char* id;
  RECT rect;
  int extra;  // a table's own columns stay the scene's
};
constexpr std::array<Entry, 3> kTable{{
    {"One", {10, 20, 110, 60}, 7},
    {"Two", {200, 20, 260, 45}, 8},
    {"Three", {10, 300, 11, 301}, 9},
}};

struct Listener : GUIListener {
  void HandleMouseOver(const std::string&) override {}
  void HandleMouseLeave(const std::string&) override {}
  void HandleMouseClicked(const std::string& id) override { clicked = id; }
  std::string clicked;
};

TEST(MenuButtons, RegistersEveryEntryWithALookOfItsSizeAndTakesThemAwayWhenItGoes) {
  GUIManager manager;
  Listener listener;
  MenuSceneFade fade;
  {
    MenuButtons buttons{std::span<const Entry>(kTable)};
    ASSERT_EQ(buttons.Count(), kTable.size());
    for (size_t i = 0; i < kTable.size(); ++i) {
      const RECT& r = kTable[i].rect;
      EXPECT_EQ(buttons.Look(i).Width(), r.right - r.left) << kTable[i].id;
      EXPECT_EQ(buttons.Look(i).Height(), r.bottom - r.top) << kTable[i].id;
    }
    EXPECT_EQ(manager.Count(), 0u) << "nothing is registered before Register";
    buttons.Register(manager, &listener, fade);
    EXPECT_EQ(manager.GetListener(), &listener);
    ASSERT_EQ(manager.Count(), kTable.size());
    for (size_t i = 0; i < kTable.size(); ++i) {
      EXPECT_EQ(manager.FindByID(kTable[i].id), &buttons.Button(i));
      EXPECT_EQ(buttons.Button(i).GetID(), kTable[i].id);
    }
    // A press and release on a button's rectangle reaches the listener.
    manager.OnMouseAction(205, 30, true);
    manager.OnMouseAction(205, 30, false);
    EXPECT_EQ(listener.clicked, "Two");
  }
  EXPECT_EQ(manager.Count(), 0u);
  EXPECT_EQ(manager.GetListener(), nullptr);
}

TEST(MenuButtons, AListNeverRegisteredLeavesTheManagerAlone) {
  GUIManager manager;
  Listener listener;
  manager.SetListener(&listener);
  { MenuButtons buttons{std::span<const Entry>(kTable)}; }
  EXPECT_EQ(manager.GetListener(), &listener);
}

struct Successor : Scene {};

class NextSceneChoiceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    delete nextScene;
    nextScene = nullptr;
  }
};

TEST_F(NextSceneChoiceTest, TheSceneIsMadeOnlyByStartAndTheFirstChoiceHolds) {
  NextSceneChoice choice;
  Scene* first = nullptr;
  int made = 0;
  choice.Choose([&] {
    ++made;
    return first = new Successor();
  });
  choice.Choose([&] {
    ++made;
    return new Successor();
  });
  EXPECT_TRUE(choice.Pending());
  EXPECT_EQ(nextScene, nullptr) << "a handler only records the choice";
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(choice.Start());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(nextScene, first);
  EXPECT_FALSE(choice.Pending());
  EXPECT_FALSE(choice.Start());  // nothing left to start
  EXPECT_EQ(made, 1);
}

struct Page : Scene {
  Page(int number, std::string name) : number(number), name(std::move(name)) {}
  int number;
  std::string name;
};

TEST_F(NextSceneChoiceTest, AChosenSceneIsMadeFromTheArgumentsKeptAtTheChoice) {
  NextSceneChoice choice;
  {
    std::string name = "album";
    choice.ChooseScene<Page>(7, name);
    name = "changed";
  }
  EXPECT_EQ(nextScene, nullptr);
  EXPECT_TRUE(choice.Start());
  const auto* page = dynamic_cast<Page*>(nextScene);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->number, 7);
  EXPECT_EQ(page->name, "album");

  // Exec's own choice starts at once, unless the driver has a next scene.
  EXPECT_FALSE(choice.StartScene<Page>(8, "late"));
  EXPECT_EQ(nextScene, page);
  delete nextScene;
  nextScene = nullptr;
  EXPECT_TRUE(choice.StartScene<Page>(9, "now"));
  ASSERT_NE(dynamic_cast<Page*>(nextScene), nullptr);
  EXPECT_EQ(dynamic_cast<Page*>(nextScene)->number, 9);
}

TEST_F(NextSceneChoiceTest, AMakeThatGivesNothingStartsNothing) {
  NextSceneChoice choice;
  choice.Choose([] { return static_cast<Scene*>(nullptr); });
  EXPECT_FALSE(choice.Start());
  EXPECT_EQ(nextScene, nullptr);
  EXPECT_FALSE(choice.Pending());
}

TEST_F(NextSceneChoiceTest, APendingNextSceneWinsAndTheChoiceIsDropped) {
  Successor* pending = new Successor();
  nextScene = pending;
  NextSceneChoice choice;
  bool made = false;
  choice.Choose([&] {
    made = true;
    return new Successor();
  });
  EXPECT_FALSE(choice.Pending()) << "no choice while the driver has a next scene";
  EXPECT_FALSE(choice.Start());
  EXPECT_FALSE(made);
  EXPECT_EQ(nextScene, pending);

  // Chosen first, but the driver took another scene before Exec.
  delete pending;
  nextScene = nullptr;
  choice.Choose([&] {
    made = true;
    return new Successor();
  });
  pending = new Successor();
  nextScene = pending;
  EXPECT_FALSE(choice.Start());
  EXPECT_FALSE(made);
  EXPECT_EQ(nextScene, pending);
  EXPECT_FALSE(choice.Pending());
}

}  // namespace
