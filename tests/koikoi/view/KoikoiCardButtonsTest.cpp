// The twenty card buttons over the hand and field slots.
#include "koikoi/view/KoikoiCardButtons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "koikoi/view/KoikoiTable.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIListener.h"
#include "runtime/gui/GUIManager.h"
#include "tests/koikoi/view/TableFixture.h"

namespace {

using namespace table_fixture;

// Keeps the ids in the order they were clicked and ignores hover events, so a test can compare the
// whole sequence, including clicks that must not show up.
struct Clicks : GUIListener {
  void HandleMouseOver(const std::string&) override {}
  void HandleMouseLeave(const std::string&) override {}
  void HandleMouseClicked(const std::string& id) override { clicked.push_back(id); }
  std::vector<std::string> clicked;
};

class ButtonsTest : public ::testing::Test {
 protected:
  ButtonsTest() {
    list.SetDirtyRectList(&dirty);
    table.AddLayers(&list);
    manager.SetListener(&clicks);
  }
  // A press and release at the point.
  void Click(int x, int y) {
    manager.OnMouseAction(x, y, true);
    manager.OnMouseAction(x, y, false);
  }

  SysArchive archive;
  DirtyRectList dirty;
  LayerList list;
  KoikoiTable table;
  GUIManager manager{&list};
  Clicks clicks;
  // Declared last and so destroyed first, while the table it was built on and the manager it may
  // have joined still exist.
  KoikoiCardButtons buttons{table};
};

TEST_F(ButtonsTest, TwentyButtonsCoverTheHandAndTheInnerFieldSlots) {
  struct Row {
    int i;
    const char* id;
    int x, y;
  };
  // Hand slots are 56 pixels apart, so c07 lies at 8 + 392 = 400. c16 and c19 lie one such step
  // outside the inner field slots: 80 - 56 = 24 and 328 + 56 = 384.
  const Row rows[] = {
      {0, "c00", 8, 512},  {7, "c07", 8 + 56 * 7, 512}, {8, "c08", 80, 216},
      {11, "c11", 328, 216}, {12, "c12", 80, 300},       {16, "c16", 24, 216},
      {19, "c19", 384, 300},
  };
  for (const Row& r : rows) {
    ASSERT_NE(buttons.Button(r.i), nullptr);
    EXPECT_EQ(buttons.Button(r.i)->GetID(), r.id);
    const Rectangle hit = buttons.HitRect(r.i);
    EXPECT_EQ(hit.left, r.x) << r.id;
    EXPECT_EQ(hit.top, r.y) << r.id;
    EXPECT_EQ(hit.right, r.x + kCardW) << r.id;
    EXPECT_EQ(hit.bottom, r.y + kCardH) << r.id;
    EXPECT_FALSE(buttons.IsEnabled(r.i));
    EXPECT_EQ(buttons.Button(r.i)->GetOverImage(), table.Picture(TablePicture::kCardSelect));
    EXPECT_EQ(buttons.Button(r.i)->GetNormalImage(), nullptr);
    EXPECT_EQ(buttons.Button(r.i)->GetLayer(), table.ButtonLayer());
  }
  // Numbers run from 0 to 19. The first one past the end gives a null button and an empty id
  // instead of reading out of range.
  EXPECT_EQ(buttons.Button(20), nullptr);
  EXPECT_EQ(KoikoiCardButtons::ButtonID(20), "");
}

TEST_F(ButtonsTest, EachButtonIsFoundByItsIdAndNoOtherIdFindsOne) {
  for (int i = 0; i < 20; ++i) EXPECT_EQ(buttons.NumberOf(buttons.Button(i)->GetID()), i) << i;
  EXPECT_EQ(buttons.NumberOf("c12"), 12);
  // The match is exact: case, the two digits and the range all count, and a miss gives -1.
  for (const char* other : {"c20", "c-1", "C00", "c0", "", "0"}) EXPECT_EQ(buttons.NumberOf(other), -1) << other;
}

TEST_F(ButtonsTest, AddedWithoutDrawingAndRemovedAgain) {
  CImage* image = table.ButtonImage();
  // A pixel set by hand in the button image shows whether AddTo redraws it. The raw value is read
  // back first, so the later check compares like with like.
  image->SetPixel(8, 512, 0x123456, 255);
  const uint32_t marked = image->GetPixelRaw(8, 512);
  buttons.AddTo(&manager);
  EXPECT_EQ(manager.Count(), 20u);
  EXPECT_EQ(manager.At(0)->GetID(), "c00");
  EXPECT_EQ(image->GetPixelRaw(8, 512), marked);
  buttons.Remove();
  EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(ButtonsTest, OnlyEnabledButtonsTakeClicks) {
  buttons.AddTo(&manager);
  // One pixel inside slot 2, whose corner is at 8 + 112 = 120. Nothing is enabled yet, so no id is
  // recorded.
  Click(8 + 56 * 2 + 1, 513);
  EXPECT_TRUE(clicks.clicked.empty());
  buttons.EnableHandButtons(3);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(buttons.IsEnabled(i), i < 3) << i;
  Click(8 + 56 * 2 + 1, 513);
  // With three hand buttons enabled, slot 3 is the first one still off, so this click adds nothing
  // after c02.
  Click(8 + 56 * 3 + 1, 513);
  EXPECT_EQ(clicks.clicked, std::vector<std::string>{"c02"});
  buttons.EnableFieldButtons();
  Click(385, 301);
  EXPECT_EQ(clicks.clicked.back(), "c19");
  // The count is cut to the eight hand slots. All twenty are on afterwards because the field
  // buttons were enabled just before.
  buttons.EnableHandButtons(9);  // more than the hand's eight
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(buttons.IsEnabled(i)) << i;
  buttons.DisableHandButtons();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(buttons.IsEnabled(i), i >= 8) << i;
  buttons.SetCardButtonEnabled(0, true);
  buttons.DisableFieldButtons();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(buttons.IsEnabled(i), i == 0) << i;
  // The range reaches past both ends, yet only the twenty existing buttons are switched.
  buttons.SetCardButtonsEnabled(-5, 40, true);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(buttons.IsEnabled(i));
  buttons.DisableCardButtons();
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(buttons.IsEnabled(i));
}

TEST_F(ButtonsTest, HoverDrawsTheSelectionFrameIntoTheButtonLayer) {
  buttons.AddTo(&manager);
  buttons.EnableHandButtons(1);
  // No press is needed: the point lies inside c00, whose corner is (8, 512), and moving there is
  // enough to draw the frame.
  manager.OnMouseAction(10, 515, false);
  EXPECT_EQ(table.ButtonImage()->GetPixelRaw(8, 512), kSelectFrame);
  // Disabling redraws every component: the frame goes.
  buttons.DisableHandButtons();
  EXPECT_EQ(table.ButtonImage()->GetPixelRaw(8, 512), 0u);
}

TEST_F(ButtonsTest, DestroyedButtonsLeaveTheManager) {
  {
    // The inner block ends the buttons' life before the manager's. Their destructor has to take
    // them out, or the manager would keep pointers to dead buttons.
    KoikoiCardButtons more(table);
    more.AddTo(&manager);
    EXPECT_EQ(manager.Count(), 20u);
  }
  EXPECT_EQ(manager.Count(), 0u);
}

}  // namespace
