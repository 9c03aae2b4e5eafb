// The choice menu on its own, on a display list with a GUI manager and
// synthetic glyphs: where the choices stand and how their pictures look,
// which presses make a choice, and what hiding and destroying leave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/display/Layer.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIListener.h"
#include "runtime/gui/GUIShape.h"
#include "runtime/image/CImage.h"
#include "story/engine/ChoiceMenu.h"
#include "tests/story/EngineScreenTest.h"

namespace {

// The three pictures of a choice: an odd height, so that the menu's centring
// in the top 410 rows rounds, and a width that leaves an odd margin beside
// the caption, so that its x is rounded down to an even column.
constexpr int kW = 284, kH = 41;
// COLORREFs of the flat normal, cursor and pressed pictures, translucent
// inside a solid frame of 2 px.
constexpr uint32_t kNormal = 0x202020, kOver = 0x804040, kPressed = 0xFF4040;
constexpr int kAlpha = 200;

// Hands the GUI manager's clicks to the menu, as the engine's click handler does.
class PressForwarder : public GUIListener {
 public:
  explicit PressForwarder(ChoiceMenu& menu) : menu_(menu) {}
  void HandleMouseOver(const std::string&) override {}
  void HandleMouseLeave(const std::string&) override {}
  void HandleMouseClicked(const std::string& id) override { menu_.Press(id); }

 private:
  ChoiceMenu& menu_;
};

class ChoiceMenuTest : public EngineScreenTest {
 protected:
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    SetUpScreen();
    std::map<std::string, std::vector<uint8_t>> files;
    CImage p;
    const std::pair<const char*, uint32_t> pictures[] = {
        {"SelectBlur.png", kNormal}, {"SelectFocus.png", kOver}, {"SelectActive.png", kPressed}};
    for (const auto& [name, colour] : pictures) {
      panel_fixture::Flat(p, kW, kH, colour, kAlpha, colour);
      files[name] = panel_fixture::PngBytes(p, dir.File("scratch.png"));
    }
    Entries(4, ArchiveName(4), files);
    menu.SetGUIManager(&gui);
    gui.SetListener(&forwarder);
  }
  void TearDown() override {
    menu.DestroySelectMenu();
    gui.SetListener(nullptr);
    TearDownScreen();
    ScriptArchiveTest::TearDown();
  }
  // Within one of red, green and blue (the caption is blended at full cover).
  static bool Near(uint32_t colorRef, int r, int g, int b) {
    return std::abs(int(colorRef & 0xFF) - r) <= 1 && std::abs(int(colorRef >> 8 & 0xFF) - g) <= 1 &&
           std::abs(int(colorRef >> 16 & 0xFF) - b) <= 1;
  }

  ChoiceMenu menu;
  PressForwarder forwarder{menu};
};

TEST_F(ChoiceMenuTest, ChoicesStackFromTheTopOfALayerCentredInTheFrameAndTheTopRows) {
  struct Case {
    size_t texts;
    int choices;
  };
  const Case cases[] = {{.texts = 1, .choices = 1}, {.texts = 3, .choices = 3}, {.texts = 4, .choices = 4},
                        {.texts = 6, .choices = 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts);
    list.SetChanged(false);
    menu.BuildSelectMenu(std::vector<std::string>(c.texts, "AB"));
    ASSERT_TRUE(menu.Exists());
    EXPECT_TRUE(list.IsChanged());
    Layer* layer = menu.GetLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->priority, 80000);
    EXPECT_TRUE(layer->visible && layer->shown && layer->blend);
    EXPECT_EQ(layer->position.x, (800 - kW) / 2);
    EXPECT_EQ(layer->position.y, (410 - kH * c.choices) / 2);
    EXPECT_EQ(layer->Picture()->Width(), kW);
    EXPECT_EQ(layer->Picture()->Height(), kH * c.choices);
    EXPECT_NE(list.Find(layer), list.Count());
    EXPECT_EQ(gui.Count(), static_cast<size_t>(c.choices));
    for (int i = 0; i < 4; ++i) {
      GUIComponent* button = menu.Button(i);
      if (i >= c.choices) {
        EXPECT_EQ(button, nullptr) << i;
        continue;
      }
      ASSERT_NE(button, nullptr) << i;
      EXPECT_EQ(button->GetID(), "SELECT" + std::to_string(i));
      EXPECT_TRUE(button->IsEnabled());
      EXPECT_EQ(button->GetLayer(), layer);
      EXPECT_EQ(gui.FindByID("SELECT" + std::to_string(i)), button);
      // Choice i answers in rows i * h up to (i + 1) * h of the layer, the whole width.
      const GUIShape* hit = button->GetShape();
      EXPECT_TRUE(hit->Contains(0, kH * i) && hit->Contains(kW - 1, kH * (i + 1) - 1)) << i;
      EXPECT_FALSE(hit->Contains(0, kH * i - 1) || hit->Contains(kW, kH * i) || hit->Contains(0, kH * (i + 1))) << i;
    }
    EXPECT_EQ(menu.Button(-1), nullptr);
    EXPECT_EQ(menu.Button(4), nullptr);  // past the four a menu can have
  }
  // Destroyed, nothing is left in the display list or the GUI manager.
  Layer* layer = menu.GetLayer();
  menu.DestroySelectMenu();
  EXPECT_FALSE(menu.Exists());
  EXPECT_EQ(list.Find(layer), list.Count());
  EXPECT_EQ(gui.Count(), 0u);
  EXPECT_EQ(menu.GetLayer(), nullptr);
  EXPECT_EQ(menu.Button(0), nullptr);
  // Without a GUI manager the menu still stands on the display list.
  ChoiceMenu alone;
  list.SetChanged(false);
  alone.BuildSelectMenu({"AB"});
  EXPECT_TRUE(list.IsChanged());
  EXPECT_NE(list.Find(alone.GetLayer()), list.Count());
  EXPECT_EQ(gui.Count(), 0u);
  alone.DestroySelectMenu();
  // No text, no menu.
  menu.BuildSelectMenu({});
  EXPECT_FALSE(menu.Exists());
  EXPECT_EQ(gui.Count(), 0u);
}

// Each choice has the three pictures of archive 4 with its caption drawn in:
// 22-px glyphs in red 255, green 200, blue 200, centred with the column
// rounded down to an even one, and (h - 22) / 2 from the top.
TEST_F(ChoiceMenuTest, EachChoiceShowsTheThreePicturesWithItsCaptionCentredOnAnEvenColumn) {
  // "AB" in the synthetic face at 22 px: two boxes of 9 x 16, 2 below the
  // cell's top, which the drawer steps by 13 px (the box rounded up to 12
  // and one column), with its shadow 2 px right and down: 26 px wide.
  menu.BuildSelectMenu({"AB", "AB", "AB"});
  const int x = ((kW - 26) / 2) & ~1;  // 129 rounded down: 128
  const int y = (kH - 22) / 2;         // 9
  ASSERT_EQ(x, 128);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    GUIComponent* button = menu.Button(i);
    ASSERT_NE(button, nullptr);
    const std::pair<const CImage*, uint32_t> pictures[] = {
        {button->GetNormalImage(), kNormal}, {button->GetOverImage(), kOver}, {button->GetPressedImage(), kPressed}};
    for (const auto& [picture, colour] : pictures) {
      ASSERT_NE(picture, nullptr);
      ASSERT_EQ(picture->Width(), kW);
      ASSERT_EQ(picture->Height(), kH);
      EXPECT_EQ(picture->GetPixel(3, 3) & 0xFFFFFF, colour);
      EXPECT_EQ(picture->GetPixel(3, 3) >> 24, uint32_t{kAlpha});  // loaded with its alpha
      EXPECT_EQ(picture->GetPixel(x - 1, y + 2) & 0xFFFFFF, colour);  // left of the caption
      EXPECT_TRUE(Near(picture->GetPixel(x, y + 2), 255, 200, 200));  // the first glyph's top left
      EXPECT_EQ(picture->GetPixel(x, y + 1) & 0xFFFFFF, colour);      // above it
      EXPECT_TRUE(Near(picture->GetPixel(x + 13, y + 2), 255, 200, 200));  // the second glyph
      EXPECT_EQ(picture->GetPixel(x + 26, y + 10) & 0xFFFFFF, colour);   // right of the shadow
    }
  }
}

// A damaged first picture leaves every choice its empty 1 x 1 picture: the
// menu still stands, one pixel a choice, and can be chosen.
TEST_F(ChoiceMenuTest, ADamagedPictureLeavesChoicesOfOnePixel) {
  Entries(4, ArchiveName(4), {{"SelectBlur.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'}}});
  menu.BuildSelectMenu({"AB", "CD", "EF"});
  ASSERT_TRUE(menu.Exists());
  const Layer* layer = menu.GetLayer();
  EXPECT_EQ(layer->Picture()->Width(), 1);
  EXPECT_EQ(layer->Picture()->Height(), 3);
  EXPECT_EQ(layer->position.x, (800 - 1) / 2);
  EXPECT_EQ(layer->position.y, (410 - 3) / 2);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(menu.Button(i), nullptr);
    EXPECT_EQ(menu.Button(i)->GetNormalImage()->Width(), 1);
    EXPECT_TRUE(menu.Button(i)->GetShape()->Contains(0, i)) << i;
    EXPECT_FALSE(menu.Button(i)->GetShape()->Contains(1, i)) << i;
  }
  menu.Press("SELECT2");
  EXPECT_EQ(menu.Chosen(), 2);
}

// The menu looks at the cursor as it appears: the choice under it shows its
// cursor picture, and nothing is pressed.
TEST_F(ChoiceMenuTest, TheChoiceUnderTheCursorLightsUpAtOnceWithoutBeingPressed) {
  window.cursor = POINT{(800 - kW) / 2 + 10, (410 - 2 * kH) / 2 + kH + 10};  // over the second of two
  menu.BuildSelectMenu({"AB", "CD"});
  ASSERT_NE(menu.Button(1), nullptr);
  EXPECT_EQ(menu.Button(1)->GetState(), GUIComponent::kOver);
  EXPECT_EQ(menu.Button(0)->GetState(), GUIComponent::kNormal);
  EXPECT_EQ(menu.Chosen(), -1);
  gui.OnMouseAction(window.cursor.x, window.cursor.y, false);  // a release without a press
  EXPECT_EQ(menu.Chosen(), -1);
}

// Only a press of a choice the menu has, while it can be seen, makes that
// choice; the state machine takes it once; a new menu starts without one.
TEST_F(ChoiceMenuTest, APressMakesAChoiceOnlyOfTheMenuOnShowAndItIsTakenOnce) {
  struct Case {
    const char* id;
    int chosen;
  };
  const Case cases[] = {
      {"SELECT0", 0},  {"SELECT3", 3},   // the menu's room, not its count, bounds the number
      {"SELECT4", -1}, {"SELECT-1", -1}, {"SELECT", -1}, {"SELECT1x", -1}, {"select1", -1},
      {"XSELECT1", -1}, {"button01", -1},
  };
  for (const Case& c : cases) {
    menu.BuildSelectMenu({"AB", "CD", "EF"});
    menu.Press(c.id);
    EXPECT_EQ(menu.Chosen(), c.chosen) << c.id;
  }
  menu.SetLabels({"L0", "L1", "L2", "L3", "L4"});
  menu.BuildSelectMenu({"AB", "CD"});
  menu.Press("SELECT1");
  EXPECT_EQ(menu.TakeChoice(), 1);
  EXPECT_EQ(menu.TakeChoice(), -1);
  ASSERT_NE(menu.Label(1), nullptr);
  EXPECT_EQ(*menu.Label(1), "L1");
  EXPECT_EQ(*menu.Label(3), "L3");
  EXPECT_EQ(menu.Label(4), nullptr);  // beyond the four choices a menu can have
  EXPECT_EQ(menu.Label(-1), nullptr);
  menu.SetLabels({"L0"});
  EXPECT_EQ(menu.Label(1), nullptr);  // a choice without a label
  // A choice made and not taken does not carry over into the next menu.
  menu.Press("SELECT0");
  menu.BuildSelectMenu({"AB"});
  EXPECT_EQ(menu.Chosen(), -1);
  // Nor is a press taken once the menu is gone.
  menu.DestroySelectMenu();
  menu.Press("SELECT0");
  EXPECT_EQ(menu.Chosen(), -1);
}

TEST_F(ChoiceMenuTest, AHiddenMenuCannotBePressedUntilShownAgain) {
  menu.BuildSelectMenu({"AB", "CD"});
  Layer* layer = menu.GetLayer();
  list.SetChanged(false);
  menu.SetShown(false);
  EXPECT_FALSE(layer->shown);
  EXPECT_TRUE(list.IsChanged());
  EXPECT_FALSE(menu.Button(0)->IsEnabled());
  EXPECT_FALSE(menu.Button(1)->IsEnabled());
  // Neither with the mouse on the second choice, nor by its id.
  const int x = layer->position.x + 10, y = layer->position.y + kH + 10;
  auto click = [&] {
    gui.OnMouseAction(x, y, true);
    gui.OnMouseAction(x, y, false);
  };
  click();
  menu.Press("SELECT1");
  EXPECT_EQ(menu.Chosen(), -1);
  EXPECT_TRUE(menu.Exists());  // hidden, not gone
  list.SetChanged(false);
  menu.SetShown(true);
  EXPECT_TRUE(layer->shown);
  EXPECT_TRUE(list.IsChanged());
  EXPECT_TRUE(menu.Button(1)->IsEnabled());
  click();
  EXPECT_EQ(menu.Chosen(), 1);

  // Without a display list the menu hides and shows all the same.
  menu.DestroySelectMenu();
  LayerList* saved = layerList;
  layerList = nullptr;
  menu.BuildSelectMenu({"AB"});
  menu.SetShown(false);
  EXPECT_FALSE(menu.GetLayer()->shown);
  EXPECT_FALSE(menu.Button(0)->IsEnabled());
  menu.SetShown(true);
  EXPECT_TRUE(menu.GetLayer()->shown);
  menu.DestroySelectMenu();
  layerList = saved;
}

}  // namespace
