// The helper every menu scene holds: the button list that registers a
// table of buttons and takes them away again.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

#include "menus/MenuButtons.h"
#include "menus/MenuSceneFade.h"
#include "runtime/gui/GUIListener.h"
#include "runtime/gui/GUIManager.h"

namespace {

struct Entry {
  const char* id;
  RECT rect;
  int extra;  // a table's own columns stay the scene's
};
// Right and bottom lie outside a RECT, so the looks must come out as 100 by 40, 60 by 25 and, as
// the smallest case, 1 by 1.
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
  // Manager, listener and fade are declared outside the block so that they outlive the buttons,
  // whose destruction is what the last two checks look at.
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
      // Addresses are compared, not just ids: the manager points at the list's own buttons, which
      // therefore have to stay in place while registered.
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
  // The listener is set by someone other than the list. Clearing it is right only for a list that
  // registered, so this one must leave it in place.
  manager.SetListener(&listener);
  { MenuButtons buttons{std::span<const Entry>(kTable)}; }
  EXPECT_EQ(manager.GetListener(), &listener);
}

}  // namespace
