/*
 * Checks on-screen notices and a pair of flipped screen pages against a local layer list, reading
 * state and pixels with no window involved. The notice tests share a fixture that serves a
 * generated PNG through the global archive lookup, then step the notices by hand with tick values.
 * The page test builds its own list. In both, the global list pointer is set before the objects
 * under test are built and cleared after they are gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/display/CNotifyMessage.h"
#include "runtime/image/CPNG.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/ScreenPages.h"
#include "tests/support/ByteSource.h"
#include "tests/support/PngFixtures.h"

namespace {

// Global because the lookup is a plain function pointer, so its lambda cannot capture the fixture.
ByteSource* systemArchive = nullptr;

class Notices : public ::testing::Test {
 protected:
  void SetUp() override {
    archive.entries["nmQuickSave.png"] = MakePng({200, 40, PNG_COLOR_TYPE_RGB_ALPHA, 8});
    systemArchive = &archive;
    previousLookup = archiveLookup;
    archiveLookup = [](int n) -> DataSource* { return n == 4 ? systemArchive : nullptr; };
    list.SetDirtyRectList(&dirty);
    layerList = &list;
  }
  void TearDown() override {
    // Released first, while the global pointer still names the list they were built on.
    notices.reset();
    archiveLookup = previousLookup;
    layerList = nullptr;
  }
  DataSource* (*previousLookup)(int) = nullptr;
  ByteSource archive;
  DirtyRectList dirty;
  LayerList list;
  std::unique_ptr<CNotifyMessage> notices = std::make_unique<CNotifyMessage>(&list);
};

TEST_F(Notices, RiseStayAndSinkOnTheirTimeline) {
  ASSERT_TRUE(notices->Add(4, "nmQuickSave.png", 500));
  notifyMessage* n = notices->At(0);
  EXPECT_EQ(n->layer.priority, 85000);
  EXPECT_EQ(n->currentY, 600);
  uint32_t tick = 12345;
  notices->Update(tick);  // the first update counts as one tick, whatever the value
  EXPECT_EQ(n->currentY, 599);
  // Ticks count from 1, so runTo(40) stops at 12384 after 40 updates, one pixel each from 600 to
  // 560.
  auto runTo = [&](int ticksSinceStart) {
    while (int(tick - 12345) + 1 < ticksSinceStart) notices->Update(++tick);
  };
  runTo(40);
  EXPECT_EQ(n->currentY, 560);  // fully visible
  runTo(500);
  EXPECT_EQ(n->currentY, 560);
  runTo(501);
  EXPECT_EQ(n->currentY, 561);
  runTo(540);
  EXPECT_EQ(n->currentY, 600);
  EXPECT_TRUE(n->finished);
  // The finished notice stays for one more update, which removes it and its layer.
  notices->Update(++tick);
  EXPECT_EQ(notices->Count(), 0u);
  EXPECT_EQ(list.Count(), 0u);
}

TEST_F(Notices, SideBySideAndWrapAndMissingImage) {
  EXPECT_FALSE(notices->Add(4, "missing.png", 500));
  EXPECT_FALSE(notices->Add(3, "nmQuickSave.png", 500));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(notices->Add(4, "nmQuickSave.png", 500));
  std::vector<int> xs;
  for (size_t i = 0; i < notices->Count(); ++i) xs.push_back(notices->At(i)->targetX);
  // Four 200-wide notices fill 800 pixels, so the fifth starts again at 0; the two failed adds
  // take no place.
  EXPECT_EQ(xs, (std::vector<int>{0, 200, 400, 600, 0}));
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& l) { lines.push_back(l); });
  notices->Dump();
  // The sink refers to the local vector, so it must be dropped before the test returns.
  debug_output::SetSink({});
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "1 : w=200, h=40, pos=(200, 600)\n");
}

TEST(Pages, FlipVisibilityAndRelease) {
  DirtyRectList dirty;
  LayerList list;
  list.SetDirtyRectList(&dirty);
  layerList = &list;
  {
    ScreenPages pages(&list);
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_TRUE(pages.PageLayer(0)->visible);
    EXPECT_FALSE(pages.PageLayer(1)->visible);
    EXPECT_FALSE(pages.SmallLayer(0)->shown);
    EXPECT_TRUE(pages.SmallLayer(0)->blend);
    EXPECT_EQ(pages.SmallLayer(1)->priority, 40000);
    // Emptied so that the count below reflects the flip alone.
    dirty.Reset();
    pages.Flip();
    EXPECT_EQ(pages.FrontIndex(), 1);
    EXPECT_FALSE(pages.PageLayer(0)->visible);
    EXPECT_TRUE(pages.SmallLayer(1)->visible);
    EXPECT_EQ(dirty.Count(), 0);  // the caller invalidates
    pages.SetVisible(false);
    EXPECT_FALSE(pages.PageLayer(1)->visible);
    pages.SetVisible(true);
    EXPECT_TRUE(pages.PageLayer(1)->visible);
    EXPECT_FALSE(pages.PageLayer(0)->visible);
    // Gives the page nonzero pixels, so the zero read later shows that releasing cleared them.
    pages.PageImage(1)->FillRect(nullptr, RGB(1, 1, 1), 255);
    pages.Release();
    EXPECT_EQ(pages.FrontIndex(), 0);
    EXPECT_EQ(pages.PageImage(1)->GetPixelRaw(5, 5), 0u);
  }
  EXPECT_EQ(list.Count(), 0u);
  layerList = nullptr;
}

}  // namespace
