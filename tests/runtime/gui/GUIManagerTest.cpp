// Mouse and key routing of the component manager, as a listener sees it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "runtime/image/CImage.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIListener.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/gui/GUIRectShape.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/MainWindow.h"

namespace {

// Keeps the listener calls in the order they came, one "verb id" text for each.
struct Recorder : GUIListener {
  void HandleMouseOver(const std::string& id) override { events.push_back("over " + id); }
  void HandleMouseLeave(const std::string& id) override { events.push_back("leave " + id); }
  void HandleMouseClicked(const std::string& id) override { events.push_back("click " + id); }
  std::vector<std::string> events;
};

// Sets up a manager over one layer with a 200x100 picture, together with a listener that records
// and a log that catches debug output.
class GUIManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layerList = &list;
    picture.Create(200, 100, 32);
    layer.image = &picture;
    layer.shown = true;
    // The layer starts at (100, 50), so a component placed at (10, 10) is hit at (110, 60). The
    // mouse positions in the tests include this offset, the pixel positions in the picture do not.
    const POINT at{100, 50};
    layer.SetPosition(&at);
    layer.SetSourceRect(nullptr);
    list.Add(&layer);
    manager.SetLayerList(&list);
    manager.SetListener(&recorder);
    debug_output::SetSink([this](const std::string& text) { log += text; });
  }
  void TearDown() override {
    // The sink captures this fixture, so it must be taken out before the fixture is destroyed.
    debug_output::SetSink(nullptr);
    list.Remove(&layer);
    layerList = nullptr;
  }
  // A component at (left, top) of the layer, w x h, in state 2 like a drawn button.
  GUIComponent& Button(const char* id, int left, int top, int w = 40, int h = 20) {
    auto c = std::make_unique<GUIComponent>(&list, &layer);
    GUIRectShape shape(left, top, left + w, top + h);
    c->SetShape(&shape);
    c->SetID(id);
    c->SetState(GUIComponent::kNormal);
    // With false the component goes behind those already there; with true it goes to the front.
    manager.Add(c.get(), false);
    // The fixture owns the components and the manager gets a plain pointer. Each one has its own
    // allocation, so the returned reference stays valid when the vector grows.
    components.push_back(std::move(c));
    return *components.back();
  }
  std::vector<std::string> Take() { return std::exchange(recorder.events, {}); }

  LayerList list;
  CImage picture;
  Layer layer;
  GUIManager manager;
  Recorder recorder;
  std::vector<std::unique_ptr<GUIComponent>> components;
  std::string log;
};

using Events = std::vector<std::string>;

// The area runs from 100 + 10 = 110 up to but not including 110 + 40 = 150, and from 60 up to 80.
// The last case uses layer coordinates and must miss.
TEST_F(GUIManagerTest, HitAreaIsRelativeToTheLayerAndHalfOpen) {
  GUIComponent& a = Button("a", 10, 10);
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {{110, 60, true}, {149, 79, true}, {150, 60, false}, {110, 80, false}, {109, 60, false}, {10, 10, false}};
  for (const Case& c : cases) EXPECT_EQ(a.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  a.SetEnabled(false);
  EXPECT_FALSE(a.HitTest(110, 60));
  // A component without shape or layer must answer a hit test with no.
  GUIComponent bare;
  EXPECT_FALSE(bare.HitTest(0, 0));
}

// The last argument says whether the button is down, so a click is a down call followed by an up
// call over the same component. The first up call here is plain hovering.
TEST_F(GUIManagerTest, PressAndReleaseOverTheSameComponentIsAClick) {
  GUIComponent& a = Button("a", 10, 10);
  manager.OnMouseAction(120, 65, false);
  EXPECT_EQ(Take(), (Events{"over a"}));
  EXPECT_EQ(a.GetState(), GUIComponent::kOver);
  manager.OnMouseAction(120, 65, true);
  EXPECT_EQ(a.GetState(), GUIComponent::kPressed);
  EXPECT_TRUE(Take().empty());
  manager.OnMouseAction(120, 65, false);
  EXPECT_EQ(Take(), (Events{"click a"}));
  EXPECT_EQ(a.GetState(), GUIComponent::kOver);
}

TEST_F(GUIManagerTest, PressWithoutHoverReportsOverThenClick) {
  GUIComponent& a = Button("a", 10, 10);
  EXPECT_TRUE(manager.OnMouseAction(120, 65, true));
  manager.OnMouseAction(120, 65, false);
  EXPECT_EQ(Take(), (Events{"over a", "click a"}));
  EXPECT_EQ(a.GetState(), GUIComponent::kOver);
}

TEST_F(GUIManagerTest, ReleasingOutsideThePressedComponentCancelsTheClick) {
  GUIComponent& a = Button("a", 10, 10);
  manager.OnMouseAction(120, 65, true);
  Take();
  // Released elsewhere, the press ends in a leave and no click. Coming back with the button up
  // gives only an "over", so the press has been forgotten.
  EXPECT_FALSE(manager.OnMouseAction(300, 65, false));
  EXPECT_EQ(Take(), (Events{"leave a"}));
  EXPECT_FALSE(manager.OnMouseAction(300, 65, false));
  manager.OnMouseAction(120, 65, false);
  EXPECT_EQ(Take(), (Events{"over a"}));
  EXPECT_EQ(a.GetState(), GUIComponent::kOver);
}

TEST_F(GUIManagerTest, OverlappingComponentsTheEarlierTakesThePressAndTheHover) {
  // The two areas cover x from 110 to 150 and from 120 to 160, so the press at 135 falls on both.
  GUIComponent& back = Button("back", 10, 10);
  GUIComponent& front = Button("front", 20, 10);
  manager.Add(&front, true);  // moves it to the front: same id replaces
  ASSERT_EQ(manager.Count(), 2u);
  EXPECT_EQ(manager.At(0), &front);
  manager.OnMouseAction(135, 65, true);
  EXPECT_EQ(front.GetState(), GUIComponent::kPressed);
  // The other one under the point is told of the hover and at once of the leave.
  EXPECT_EQ(back.GetState(), GUIComponent::kNormal);
  EXPECT_EQ(Take(), (Events{"over front", "over back", "leave back"}));
  manager.OnMouseAction(135, 65, false);
  // Each further mouse action repeats the short over and leave for the covered component, which
  // ends up normal again.
  EXPECT_EQ(Take(), (Events{"click front", "over back", "leave back"}));
  EXPECT_EQ(back.GetState(), GUIComponent::kNormal);
  EXPECT_EQ(manager.Focused(), &front);
}

TEST_F(GUIManagerTest, DisabledComponentIsNeverHitAndDrawsNormal) {
  CImage normal(4, 4, 32), pressed(4, 4, 32);
  normal.ClearToColor(0x0000FF);
  pressed.ClearToColor(0x00FF00);
  GUIComponent& a = Button("a", 10, 10, 4, 4);
  a.SetImages(&normal, nullptr, &pressed);
  // (111, 61) is pixel (11, 11) of the picture. The pressed image is there without a call to Draw,
  // so the change of state has drawn it.
  manager.OnMouseAction(111, 61, true);
  EXPECT_EQ(picture.GetPixel(11, 11) & 0xFFFFFF, 0x00FF00u);
  // Disabled while pressed: the next Draw must fall back to the normal state and image and not
  // stay green.
  a.SetEnabled(false);
  a.Draw();
  EXPECT_EQ(a.GetState(), GUIComponent::kNormal);
  EXPECT_EQ(picture.GetPixel(11, 11) & 0xFFFFFF, 0x0000FFu);
  EXPECT_FALSE(manager.OnMouseAction(111, 61, true));
  EXPECT_FALSE(manager.CheckInside(111, 61));
}

TEST_F(GUIManagerTest, DrawCopiesTheStateImageOrClearsToTransparent) {
  CImage over(4, 4, 32);
  over.ClearToColor(0x123456);
  picture.ClearToColor(0xFFFFFF);
  GUIComponent& a = Button("a", 10, 10, 6, 6);
  a.SetOverImage(&over);
  a.Draw();  // state 2, no normal image: cleared
  // The 6x6 area covers pixels 10 to 15, so 15 is cleared and 16 keeps the white background.
  EXPECT_EQ(picture.GetPixelRaw(15, 15), 0u);
  EXPECT_NE(picture.GetPixelRaw(16, 16), 0u);
  a.SetState(GUIComponent::kOver);
  EXPECT_EQ(picture.GetPixel(13, 13) & 0xFFFFFF, 0x123456u);
  EXPECT_EQ(picture.GetPixelRaw(14, 14), 0u);  // the image is 4x4, the rest stays
  // This layer has no image to draw into, which must end in a log line and not in a crash.
  Layer empty;
  GUIComponent orphan(&list, &empty);
  GUIRectShape shape(0, 0, 2, 2);
  orphan.SetShape(&shape);
  log.clear();
  orphan.Draw();
  EXPECT_NE(log.find("GUIComponent::Draw() : destination image is NULL.\n"), std::string::npos);
}

TEST_F(GUIManagerTest, AddReplacesTheSameIdAndRemoveKeepsTheOrder) {
  GUIComponent& a = Button("a", 0, 0);
  GUIComponent& b = Button("b", 50, 0);
  GUIComponent& c = Button("c", 100, 0);
  GUIComponent other;
  other.SetID("b");
  // The replacement does not take over b's place: it stands first, since Add without a second
  // argument puts it at the front.
  manager.Add(&other);
  EXPECT_EQ(manager.Count(), 3u);
  EXPECT_EQ(manager.FindByID("b"), &other);
  EXPECT_EQ(manager.At(0), &other);
  // b lost its place to the component with the same id. Remove goes by the pointer, so it finds
  // nothing and logs that.
  EXPECT_FALSE(manager.Remove(&b));
  EXPECT_NE(log.find("GUIManager::Remove() : component not found.\n"), std::string::npos);
  EXPECT_TRUE(manager.Remove(&other));
  EXPECT_EQ(manager.At(0), &a);
  EXPECT_EQ(manager.At(1), &c);
  EXPECT_FALSE(manager.Remove(nullptr));
  EXPECT_EQ(manager.FindByID("B"), nullptr);
}

TEST_F(GUIManagerTest, ListenerThatRemovesAComponentWhileToldDoesNotBreakTheWalk) {
  struct Remover : GUIListener {
    GUIManager* manager;
    GUIComponent* victim;
    // Runs while the manager is still walking its components: hearing of a, the listener removes
    // b, which lies under the same point and comes later in the list.
    void HandleMouseOver(const std::string&) override { manager->Remove(victim); }
    void HandleMouseLeave(const std::string&) override {}
    void HandleMouseClicked(const std::string&) override {}
  } remover;
  Button("a", 10, 10);
  GUIComponent& b = Button("b", 10, 10);
  remover.manager = &manager;
  remover.victim = &b;
  manager.SetListener(&remover);
  EXPECT_TRUE(manager.OnMouseAction(120, 65, false));
  EXPECT_EQ(manager.Count(), 1u);
  EXPECT_EQ(b.GetState(), GUIComponent::kNormal);
}

// The owner of a button drops it from inside the listener call, as choices and
// panels do with their buttons; the manager must leave it alone from then on.
TEST_F(GUIManagerTest, AComponentThatLeavesDuringAListenerCallIsNotTouchedAgain) {
  enum Handler { kOver, kLeave, kClick };
  struct Dropper : GUIListener {
    GUIManager* manager = nullptr;
    std::unique_ptr<GUIComponent> owned;
    Handler when = kOver;
    bool deleteIt = false;
    int stateWhenDropped = -1;
    // Acts only in the handler under test and only while the component is still owned. The state
    // is noted before the removal, so that any later write by the manager would show.
    void Drop(Handler h) {
      if (h != when || !owned) return;
      stateWhenDropped = owned->GetState();
      manager->Remove(owned.get());
      if (deleteIt) owned.reset();
    }
    void HandleMouseOver(const std::string&) override { Drop(kOver); }
    void HandleMouseLeave(const std::string&) override { Drop(kLeave); }
    void HandleMouseClicked(const std::string&) override { Drop(kClick); }
  };
  struct Case {
    Handler when;
    const char* name;
  } cases[] = {{kOver, "over"}, {kLeave, "leave"}, {kClick, "click"}};
  // Three handlers, each with the component merely removed and also deleted, make six passes
  // through the same mouse path.
  for (const Case& c : cases) {
    for (bool deleteIt : {false, true}) {
      Dropper dropper;
      dropper.manager = &manager;
      dropper.when = c.when;
      dropper.deleteIt = deleteIt;
      dropper.owned = std::make_unique<GUIComponent>(&list, &layer);
      GUIComponent* button = dropper.owned.get();
      GUIRectShape shape(10, 10, 50, 30);
      button->SetShape(&shape);
      button->SetID("drop");
      button->SetState(GUIComponent::kNormal);
      GUIComponent& other = Button("other", 100, 10);
      // Added at the front, so the manager still has "other" to visit after the dropped component
      // is gone.
      manager.Add(button, true);
      manager.SetListener(&dropper);
      // Over it, press, release (a click), then away from it (a leave).
      manager.OnMouseAction(120, 65, false);
      manager.OnMouseAction(120, 65, true);
      manager.OnMouseAction(120, 65, false);
      manager.OnMouseAction(300, 95, false);
      SCOPED_TRACE(std::string(c.name) + (deleteIt ? " deleted" : " removed"));
      EXPECT_EQ(manager.FindByID("drop"), nullptr);
      EXPECT_NE(dropper.stateWhenDropped, -1);
      // In the deleting passes the pointer no longer leads to an object, so the state may be
      // compared only when the component was kept.
      if (!deleteIt) {
        EXPECT_EQ(button->GetState(), dropper.stateWhenDropped);
      }
      EXPECT_EQ(other.GetState(), GUIComponent::kNormal);
      manager.Remove(&other);
      // The dropper ends with this pass, so the manager must not keep it as listener.
      manager.SetListener(&recorder);
    }
  }
}

// Adds a headless platform and a main window, because moving the focus by key also moves the mouse
// cursor.
class GUIKeysTest : public GUIManagerTest {
 protected:
  void SetUp() override {
    GUIManagerTest::SetUp();
    platform = &platform::InstallHeadless("/tmp/");
    platform->window->Create("c", "t", 800, 600);
    mainWindow = platform->window.get();
  }
  void TearDown() override {
    mainWindow = nullptr;
    platform::Uninstall();
    GUIManagerTest::TearDown();
  }
  POINT Cursor() { return platform->TestWindow().cursor; }
  platform::HeadlessPlatform* platform = nullptr;
};

TEST_F(GUIKeysTest, ArrowsMoveTheFocusAndTheCursorSkippingUnfocusable) {
  Button("a", 0, 0);
  GUIComponent& b = Button("b", 50, 0);
  Button("c", 100, 0);
  b.SetFocusable(false);
  EXPECT_TRUE(manager.OnKeyDown(VK_RIGHT));
  EXPECT_EQ(manager.Focused()->GetID(), "a");
  // The cursor goes 8 pixels in from the component's lower right corner: 100 + 40 - 8 = 132 and 50
  // + 20 - 8 = 62.
  EXPECT_EQ(Cursor().x, 100 + 40 - 8);
  EXPECT_EQ(Cursor().y, 50 + 20 - 8);
  EXPECT_TRUE(manager.OnKeyDown(VK_DOWN));
  EXPECT_EQ(manager.Focused()->GetID(), "c");
  EXPECT_TRUE(manager.OnKeyDown(VK_RIGHT));  // wraps
  EXPECT_EQ(manager.Focused()->GetID(), "a");
  EXPECT_TRUE(manager.OnKeyDown(VK_LEFT));  // wraps back
  EXPECT_EQ(manager.Focused()->GetID(), "c");
  EXPECT_TRUE(manager.OnKeyDown(VK_UP));
  EXPECT_EQ(manager.Focused()->GetID(), "a");
}

TEST_F(GUIKeysTest, NoFocusableComponentLogsNoMatch) {
  Button("a", 0, 0).SetFocusable(false);
  Button("b", 50, 0).SetFocusable(false);
  // With nothing focused and nothing focusable the search ends in message (1) and the key is not
  // taken. Right logs a down arrow and Up logs an up arrow.
  EXPECT_FALSE(manager.OnKeyDown(VK_RIGHT));
  EXPECT_NE(log.find("↓ no match(1)\n"), std::string::npos);
  EXPECT_FALSE(manager.OnKeyDown(VK_UP));
  EXPECT_NE(log.find("↑ no match(1)\n"), std::string::npos);
  EXPECT_FALSE(manager.OnKeyDown(VK_RETURN));
  EXPECT_FALSE(manager.OnKeyDown('A'));
  GUIManager none;
  EXPECT_FALSE(none.OnKeyDown(VK_RIGHT));
}

TEST_F(GUIKeysTest, OnlyOneFocusableComponentComesBackToItself) {
  Button("a", 0, 0);
  Button("b", 50, 0).SetFocusable(false);
  ASSERT_TRUE(manager.OnKeyDown(VK_RIGHT));
  // The search starts from the focused component and finds no other, so the key is not taken and
  // message (2) is logged instead of (1).
  EXPECT_FALSE(manager.OnKeyDown(VK_RIGHT));
  EXPECT_NE(log.find("↓ no match(2)\n"), std::string::npos);
}

TEST_F(GUIKeysTest, EnterPressesTheFocusedComponentAndItsReleaseClicks) {
  GUIComponent& a = Button("a", 0, 0);
  Button("b", 50, 0);
  ASSERT_TRUE(manager.OnKeyDown(VK_RIGHT));
  EXPECT_TRUE(manager.OnKeyDown(VK_RETURN));
  EXPECT_EQ(a.GetState(), GUIComponent::kPressed);
  // The release counts as a click only because the arrow key had put the cursor inside the
  // component.
  EXPECT_TRUE(manager.OnKeyUp(VK_RETURN));  // the cursor was moved onto it
  EXPECT_EQ(Take(), (Events{"over a", "click a"}));
  EXPECT_FALSE(manager.OnKeyUp(VK_RETURN));  // no longer pressed
  // Escape drops the focus and returns the component to normal. A second Escape finds nothing
  // focused and is not taken.
  EXPECT_TRUE(manager.OnKeyDown(VK_ESCAPE));
  EXPECT_EQ(a.GetState(), GUIComponent::kNormal);
  EXPECT_EQ(manager.Focused(), nullptr);
  EXPECT_FALSE(manager.OnKeyDown(VK_ESCAPE));
}

TEST(GUIRectShapeTest, CloneKeepsTheRectangle) {
  GUIRectShape shape(-5, 3, 10, 30);
  std::unique_ptr<GUIShape> copy(shape.Clone());
  EXPECT_EQ(copy->GetLeft(), -5);
  EXPECT_EQ(copy->GetRight(), 10);
  EXPECT_EQ(copy->GetWidth(), 15);
  EXPECT_EQ(copy->GetHeight(), 27);
  // The bottom edge 30 is outside, so 29 is the last row, and x = 10 is already past the right
  // edge. Width and height are plain differences: 10 + 5 = 15 and 30 - 3 = 27.
  EXPECT_TRUE(copy->Contains(-5, 29));
  EXPECT_FALSE(copy->Contains(10, 3));
}

}  // namespace
