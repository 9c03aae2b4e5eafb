// The panel's centred layer and its visibility in the display list.
#include <gtest/gtest.h>

#include "runtime/gui/GUIPanel.h"
#include "runtime/display/LayerList.h"

namespace {

// Registers a panel with a stack-allocated layer list and follows its layer through centring,
// hiding and removal, then checks a default-built panel that never joins the list.
TEST(GUIPanelTest, CentresItsLayerAndLeavesTheListWhenDestroyed) {
  LayerList list;
  DirtyRectList dirty;
  list.SetDirtyRectList(&dirty);
  // Must be set before the panel is built, since the constructor adds its layer to this list.
  layerList = &list;
  {
    GUIPanel panel(301, 200, 70000);
    ASSERT_EQ(list.Count(), 1u);
    Layer& layer = panel.GetLayer();
    // Integer division drops the half: 499 / 2 gives 249.
    EXPECT_EQ(layer.position.x, (800 - 301) / 2);
    EXPECT_EQ(layer.position.y, 200);
    EXPECT_EQ(layer.priority, 70000);
    EXPECT_EQ(layer.alpha, 255);
    EXPECT_TRUE(layer.blend);
    EXPECT_TRUE(layer.shown);
    EXPECT_TRUE(panel.IsVisible());
    list.SetChanged(false);
    panel.SetVisible(false);
    EXPECT_FALSE(layer.shown);
    EXPECT_TRUE(list.IsChanged());
    // Cleared again so that only a repeated hide could set it.
    list.SetChanged(false);
    panel.SetVisible(false);
    EXPECT_FALSE(list.IsChanged());
  }
  EXPECT_EQ(list.Count(), 0u);
  GUIPanel bare;
  EXPECT_FALSE(bare.IsVisible());
  EXPECT_EQ(list.Count(), 0u);
  bare.SetVisible(true);  // not registered: only the flag
  EXPECT_TRUE(bare.IsVisible());
  EXPECT_FALSE(bare.GetLayer().shown);
  layerList = nullptr;
}

}  // namespace
