// The next-scene choice that a scene's handler makes and its Exec carries
// out, against the driver's one next-scene slot.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"

namespace {

struct Successor : Scene {};

// The driver's slot is a global, so a scene left there would reach the next test. The fixture owns
// whatever a test leaves in it.
class NextSceneChoiceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    delete nextScene;
    nextScene = nullptr;
  }
};

// Choose keeps only the callable. The second one is ignored while the first is pending, and Start
// runs the kept one once, fills the slot and clears the choice.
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

// The string is changed and then goes out of scope before Start, so the arguments have to be
// copied at the choice; a kept reference would not give "album".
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
  // Emptying the slot by hand lets the next StartScene succeed. The page pointer is dead from here
  // on.
  delete nextScene;
  nextScene = nullptr;
  EXPECT_TRUE(choice.StartScene<Page>(9, "now"));
  ASSERT_NE(dynamic_cast<Page*>(nextScene), nullptr);
  EXPECT_EQ(dynamic_cast<Page*>(nextScene)->number, 9);
}

// A null result still uses up the choice: Start reports false and nothing stays pending for a
// retry.
TEST_F(NextSceneChoiceTest, AMakeThatGivesNothingStartsNothing) {
  NextSceneChoice choice;
  choice.Choose([] { return static_cast<Scene*>(nullptr); });
  EXPECT_FALSE(choice.Start());
  EXPECT_EQ(nextScene, nullptr);
  EXPECT_FALSE(choice.Pending());
}

// Covers both orders: with the slot already full the choice is not even recorded, and with the
// slot filled after the choice, Start drops it. In neither case does the callable run, so no scene
// is made that nobody would own.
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
