// The save and load screen over generated slots: the page it opens on, the
// page rules of the two modes, how clicks and keys select and confirm, the
// comment and overwrite questions, the choice carried out when the screen is
// deleted, and how it shows damaged and missing things.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menus/MenuHooks.h"
#include "menus/overlays/SaveLoadMenu.h"
#include "menus/overlays/SaveSlotText.h"
#include "runtime/base/StringTable.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/image/CImage.h"
#include "runtime/image/PictureCache.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/menus/overlays/SaveLoadWorld.h"
#include "tests/support/PngFixtures.h"

namespace {

using saveload_test::SaveLoadWorld;
using saveload_test::Slot;
using saveload_test::SlotScene;

// The canvas reads back as COLORREF; blending at full opacity may round a channel by one.
::testing::AssertionResult Near(uint32_t pixel, COLORREF c) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>(pixel >> shift & 0xFF), b = static_cast<int>(c >> shift & 0xFF);
    if (a - b > 2 || b - a > 2)
      return ::testing::AssertionFailure() << std::hex << "pixel 0x" << (pixel & 0xFFFFFF) << " is not 0x" << c;
  }
  return ::testing::AssertionSuccess();
}

class SaveLoadScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = new SlotScene;
    currentScene = scene;
  }
  void TearDown() override {
    menu.reset();
    currentScene = nullptr;
    delete scene;
  }
  SaveLoadMenu& Make(int mode) {
    menu = std::make_unique<SaveLoadMenu>(mode);
    return *menu;
  }
  SaveLoadMenu& OpenScreen(int mode) {
    SaveLoadWorld::Open(Make(mode));
    EXPECT_EQ(menu->State(), SystemMenuOverlay::kOpen);
    return *menu;
  }
  void ClickSlot(int s) { SaveLoadWorld::Click(*menu, SaveLoadWorld::SlotPoint(s).x, SaveLoadWorld::SlotPoint(s).y); }
  void DoubleClickSlot(int s) {
    SaveLoadWorld::DoubleClick(*menu, SaveLoadWorld::SlotPoint(s).x, SaveLoadWorld::SlotPoint(s).y);
  }
  // The screen is deleted as the driver would once its fade-out ended.
  void Delete() { menu.reset(); }
  uint32_t Pixel(int x, int y) const { return menu->Canvas().GetPixel(x, y) | 0xFF000000u; }
  // Saves a thumbnail of one colour over png and gives the file back its old
  // time, so that only its bytes tell it from the old one (same size too).
  static void RepaintKeepingSizeAndTime(const std::string& png, COLORREF colour) {
    struct stat old{};
    ASSERT_EQ(stat(png.c_str(), &old), 0);
    CImage picture(100, 75, 32);
    picture.FillRect(nullptr, colour, 255);
    ASSERT_TRUE(picture.SavePNG(png));
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, png.c_str(), times, 0), 0);
    struct stat now{};
    ASSERT_EQ(stat(png.c_str(), &now), 0);
    ASSERT_EQ(now.st_size, old.st_size);
    ASSERT_EQ(now.st_mtim.tv_sec, old.st_mtim.tv_sec);
    ASSERT_EQ(now.st_mtim.tv_nsec, old.st_mtim.tv_nsec);
  }

  SaveLoadWorld world;
  SlotScene* scene = nullptr;
  std::unique_ptr<SaveLoadMenu> menu;
};

TEST_F(SaveLoadScreen, LoadModeOpensOnTheNewestSavesPage) {
  struct Case {
    const char* what;
    std::vector<Slot> slots;
    int page;
  };
  const std::vector<Case> cases = {
      {"no save at all", {}, 0},
      {"only quick saves", {{.number = 4, .seconds = 10}}, 0},
      {"a regular save newer than the quick save", {{.number = 4, .seconds = 10}, {.number = 37, .seconds = 20}}, 3},
      {"equal times favour the regular save", {{.number = 4, .seconds = 20}, {.number = 52, .seconds = 20}}, 5},
      {"a newer quick save", {{.number = 4, .seconds = 30}, {.number = 52, .seconds = 20}}, 0},
      {"the automatic save never counts", {{.number = 0, .seconds = 99}, {.number = 91, .seconds = 5}}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, bytes] : world.SaveFiles()) std::filesystem::remove(world.SaveFolder() + name);
    for (const Slot& s : c.slots) world.Write(s);
    EXPECT_EQ(Make(SaveLoadMenu::kLoadMode).Page(), c.page);
  }
}

TEST_F(SaveLoadScreen, TheNewestQuickAndRegularSavesAreDatedInBlue) {
  world.Write({.number = 0, .seconds = 90});
  world.Write({.number = 2, .seconds = 50});
  world.Write({.number = 3, .seconds = 40});
  world.Write({.number = 13, .seconds = 10});
  world.Write({.number = 14, .seconds = 20});
  SaveLoadMenu& m = Make(SaveLoadMenu::kLoadMode);
  EXPECT_EQ(m.NewestQuickSave(), 2);
  EXPECT_EQ(m.NewestRegularSave(), 14);
  // The date's ink on page 0: blue in slot 2 only, black in slots 0 and 3.
  auto ink = [&](int s, bool blue) {
    const RECT& r = SaveLoadMenu::kSlotRects[s];
    int found = 0;
    for (int y = r.top; y < r.top + 30; ++y)
      for (int x = r.left + 128; x < r.left + 300; ++x) {
        const uint32_t p = m.Canvas().GetPixel(x, y);
        const int red = p & 0xFF, green = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
        if (blue ? b > 0xA0 && red < 0x40 && green < 0x40 : b < 0x20 && red < 0x20 && green < 0x20) ++found;
      }
    return found;
  };
  EXPECT_GT(ink(2, true), 20);
  EXPECT_EQ(ink(3, true), 0);
  EXPECT_EQ(ink(0, true), 0);
  EXPECT_GT(ink(3, false), 20);
}

TEST_F(SaveLoadScreen, SaveModeCorrectsTheStoredPageAndWritesItBack) {
  struct Case {
    const char* stored;
    int page;
  };
  for (const Case& c : {Case{"0", 1}, Case{"12", 9}, Case{"4", 4}}) {
    SCOPED_TRACE(c.stored);
    world.StorePage(c.stored);
    EXPECT_EQ(Make(SaveLoadMenu::kSaveMode).Page(), c.page);
    EXPECT_EQ(world.StoredPage(), std::to_string(c.page));
  }
}

TEST_F(SaveLoadScreen, SaveModeNeverReachesPageZero) {
  world.StorePage("1");
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kSaveMode);
  EXPECT_FALSE(m.OnKey(VK_HOME, 0));
  EXPECT_TRUE(m.OnKey(VK_PRIOR, 0));
  EXPECT_EQ(m.Page(), 1);
  SaveLoadWorld::Click(m, 480, 575);  // where the previous button would be
  EXPECT_EQ(m.Page(), 1);
  EXPECT_TRUE(m.OnKey(VK_END, 0));
  EXPECT_EQ(m.Page(), 9);
  EXPECT_FALSE(m.OnKey(VK_END, 0));
  SaveLoadWorld::Click(m, 620, 575);  // next: no page 10
  EXPECT_EQ(m.Page(), 9);
  SaveLoadWorld::Click(m, 480, 575);
  EXPECT_EQ(m.Page(), 8);
  EXPECT_TRUE(m.OnKey(VK_HOME, 0));
  EXPECT_EQ(m.Page(), 1);
  // The previous button is see-through on page 1, the next one on page 9.
  EXPECT_TRUE(Near(Pixel(480, 575), saveload_test::kBaseColour));
  EXPECT_FALSE(Near(Pixel(620, 575), saveload_test::kBaseColour));
}

TEST_F(SaveLoadScreen, LoadModeReachesPageZeroAndShowsItsLabelsWithoutComments) {
  world.Write({.number = 3, .comment = "quick", .seconds = 30});
  world.Write({.number = 25, .seconds = 20});
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kLoadMode);
  EXPECT_EQ(m.Page(), 0);
  EXPECT_FALSE(m.OnKey(VK_HOME, 0));
  EXPECT_TRUE(m.OnKey(VK_NEXT, 0));
  EXPECT_EQ(m.Page(), 1);
  EXPECT_TRUE(m.OnKey(VK_HOME, 0));
  EXPECT_EQ(m.Page(), 0);
  // Slot 3's label row, half over the page-0 background; slot 4 has none.
  const RECT& r = SaveLoadMenu::kSlotRects[3];
  const uint32_t half = m.Canvas().GetPixel(r.left + 161 + 5, r.top + 59 + 5);
  EXPECT_NEAR(static_cast<int>(half >> 8 & 0xFF), (0xC0 + 0x30) / 2, 2);
  const RECT& empty = SaveLoadMenu::kSlotRects[4];
  EXPECT_TRUE(Near(Pixel(empty.left + 161 + 5, empty.top + 59 + 5), saveload_test::kBase0Colour));
  EXPECT_EQ(m.SlotComment(3), "quick");
}

TEST_F(SaveLoadScreen, AClickSelectsAndADoubleClickOrEnterConfirms) {
  world.Write({.number = 12, .seconds = 20});
  world.Write({.number = 13, .seconds = 10});
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kLoadMode);
  ASSERT_EQ(m.Page(), 1);
  EXPECT_FALSE(m.OnKey(VK_RETURN, 0));  // nothing selected: the key goes on to the scene
  ClickSlot(2);
  EXPECT_EQ(m.Selection(), 2);
  EXPECT_FALSE(m.IsChosen());
  EXPECT_TRUE(
      Near(Pixel(SaveLoadMenu::kSlotRects[2].left, SaveLoadMenu::kSlotRects[2].top), saveload_test::kSelectColour));
  ClickSlot(3);
  EXPECT_TRUE(
      Near(Pixel(SaveLoadMenu::kSlotRects[2].left, SaveLoadMenu::kSlotRects[2].top), saveload_test::kBaseColour));
  EXPECT_EQ(m.Selection(), 3);
  EXPECT_TRUE(m.OnKey(VK_RETURN, 0));
  EXPECT_TRUE(m.IsChosen());
  EXPECT_EQ(m.State(), SystemMenuOverlay::kFadingOut);
  EXPECT_EQ(world.StoredPage(), "1");
  Delete();
  EXPECT_EQ(scene->loads, (std::vector<std::string>{world.SlotFile(13, ".sav")}));
  EXPECT_EQ(scene->events, (std::vector<std::string>{"opened", "closed"}));

  SaveLoadMenu& again = OpenScreen(SaveLoadMenu::kLoadMode);
  DoubleClickSlot(2);
  EXPECT_TRUE(again.IsChosen());
  EXPECT_EQ(again.ChosenSaveFile(), world.SlotFile(12, ".sav"));
}

TEST_F(SaveLoadScreen, AnEmptySlotInLoadModeDoesNothing) {
  world.Write({.number = 12});
  world.Write({.number = 14, .thumbnail = false});  // no thumbnail: empty
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kLoadMode);
  EXPECT_FALSE(m.IsUsed(4));
  for (int s : {3, 4}) {
    DoubleClickSlot(s);
    EXPECT_EQ(m.Selection(), s);
    EXPECT_FALSE(m.IsChosen());
    EXPECT_EQ(m.State(), SystemMenuOverlay::kOpen);
  }
  const RECT& r = SaveLoadMenu::kSlotRects[4];
  EXPECT_TRUE(Near(Pixel(r.left + 40, r.top + 40), saveload_test::kNotSavedColour));
  Delete();
  EXPECT_TRUE(scene->loads.empty());
}

TEST_F(SaveLoadScreen, OnlyAFreshConfirmationCounts) {
  world.Write({.number = 12});
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kLoadMode);
  const POINT on = SaveLoadWorld::SlotPoint(2);
  // A double click whose last release lands beside the slot confirms nothing ...
  SaveLoadWorld::Click(m, on.x, on.y);
  m.OnMouseAction(on.x, on.y, 2, false);
  m.OnMouseAction(400, 300, 0, false);
  EXPECT_FALSE(m.IsChosen());
  // ... and leaves nothing armed for a later single click or arrow key.
  ClickSlot(2);
  EXPECT_FALSE(m.IsChosen());
  m.OnMouseAction(on.x, on.y, 2, false);
  m.OnMouseAction(400, 300, 0, false);
  SaveLoadWorld::Key(m, VK_RIGHT);
  SaveLoadWorld::Key(m, VK_LEFT);
  EXPECT_EQ(m.Selection(), 2);
  EXPECT_FALSE(m.IsChosen());
  EXPECT_EQ(m.State(), SystemMenuOverlay::kOpen);
}

TEST_F(SaveLoadScreen, TheArrowKeysWalkTheSlots) {
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kLoadMode);
  struct Step {
    int key;
    int selection;
  };
  const std::vector<Step> steps = {
      {VK_RIGHT, 0}, {VK_RIGHT, 5}, {VK_RIGHT, 1}, {VK_LEFT, 5}, {VK_LEFT, 0}, {VK_LEFT, 9}, {VK_RIGHT, 0}, {VK_UP, 4},
      {VK_DOWN, 0},  {VK_DOWN, 1},  {VK_RIGHT, 6}, {VK_DOWN, 7}, {VK_DOWN, 8}, {VK_DOWN, 9}, {VK_DOWN, 5},  {VK_UP, 9},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(m.OnKey(s.key, 0));
    EXPECT_EQ(m.Selection(), s.selection) << "key " << s.key;
  }
  SaveLoadMenu& fresh = OpenScreen(SaveLoadMenu::kLoadMode);
  EXPECT_TRUE(fresh.OnKey(VK_UP, 0));
  EXPECT_EQ(fresh.Selection(), 9);
  EXPECT_FALSE(fresh.OnKey('A', 0));
  EXPECT_TRUE(fresh.OnKey(VK_ESCAPE, 0));
  EXPECT_EQ(fresh.State(), SystemMenuOverlay::kFadingOut);
  EXPECT_FALSE(fresh.IsChosen());
}

TEST_F(SaveLoadScreen, SavingAsksForTheCommentAndSavesItFiltered) {
  world.StorePage("1");
  auto& prompt = world.Platform().TestPrompt();
  prompt.answers.push_back(std::string("テスト\\"));
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kSaveMode);
  DoubleClickSlot(3);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].maxBytes, 99u);
  EXPECT_EQ(prompt.shown[0].initial, "");
  EXPECT_TRUE(m.IsChosen());
  EXPECT_EQ(m.ChosenComment(), std::string("テスト") + "\x81\x8F");
  Delete();
  ASSERT_EQ(scene->saves.size(), 1u);
  EXPECT_EQ(scene->saves[0].file, world.SlotFile(13, ".sav"));
  EXPECT_EQ(scene->saves[0].thumbnail, world.SlotFile(13, ".png"));
  EXPECT_EQ(scene->saves[0].comment, std::string("テスト") + "\x81\x8F");
  EXPECT_EQ(scene->saves[0].limit, -1);
  EXPECT_TRUE(world.Platform().TestDialogs().shown.empty());  // an empty slot: no question
}

TEST_F(SaveLoadScreen, ACancelledCommentOrANoKeepsTheScreenOpenAndEveryFile) {
  world.StorePage("1");
  world.Write({.number = 13, .comment = "old"});
  const auto before = world.SaveFiles();
  auto& prompt = world.Platform().TestPrompt();
  auto& dialogs = world.Platform().TestDialogs();
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kSaveMode);
  DoubleClickSlot(3);  // cancelled: no answer scripted
  EXPECT_FALSE(m.IsChosen());
  EXPECT_EQ(m.State(), SystemMenuOverlay::kOpen);
  EXPECT_EQ(m.Selection(), 3);
  EXPECT_TRUE(dialogs.shown.empty());

  prompt.answers.push_back(std::string("new"));
  dialogs.answers.push_back(IDNO);
  DoubleClickSlot(3);
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[1].initial, "old");  // the slot's comment to start from
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, LoadStringResource(IDS_CONFIRM_OVERWRITE));
  EXPECT_EQ(dialogs.shown[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_FALSE(m.IsChosen());
  EXPECT_EQ(m.State(), SystemMenuOverlay::kOpen);

  prompt.answers.push_back(std::string("new"));  // the box's default answer is No
  DoubleClickSlot(3);
  EXPECT_FALSE(m.IsChosen());
  Delete();
  EXPECT_TRUE(scene->saves.empty());
  EXPECT_EQ(world.SaveFiles(), before);
}

TEST_F(SaveLoadScreen, AFailedSaveOrLoadIsToldAndTheSlotKeepsItsFiles) {
  world.StorePage("1");
  world.Write({.number = 13, .comment = "old"});
  const auto before = world.SaveFiles();
  auto& dialogs = world.Platform().TestDialogs();
  scene->saveResult = false;
  world.Platform().TestPrompt().answers.push_back(std::string("new"));
  dialogs.answers.push_back(IDYES);
  OpenScreen(SaveLoadMenu::kSaveMode);
  DoubleClickSlot(3);
  ASSERT_TRUE(menu->IsChosen());
  Delete();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, LoadStringResource(IDS_SAVE_FAILED));
  EXPECT_EQ(world.SaveFiles(), before);

  scene->loadResult = false;
  OpenScreen(SaveLoadMenu::kLoadMode);
  DoubleClickSlot(3);
  Delete();
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[2].text, LoadStringResource(IDS_LOAD_FAILED));
}

TEST_F(SaveLoadScreen, DamagedSlotsShowAsSuchAndRouteIconsShowTheirRoute) {
  world.Write({.number = 11, .raw = std::string(300, 'x')});
  world.Write({.number = 12, .comment = "ok", .route = 2, .damagedThumbnail = true});
  world.Write({.number = 13, .comment = "#1{r}", .route = 7});
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kLoadMode);
  ASSERT_EQ(m.Page(), 1);
  EXPECT_TRUE(m.IsDamaged(1));
  EXPECT_EQ(m.SlotComment(1), "");
  EXPECT_FALSE(m.IsDamaged(2));
  const RECT& r = SaveLoadMenu::kSlotRects[2];
  // The thumbnail did not decode: only the half-dark shadow box is there.
  const uint32_t shadow = m.Canvas().GetPixel(r.left + 50, r.top + 50);
  EXPECT_NEAR(static_cast<int>(shadow & 0xFF), 0xE0 / 2, 2);
  EXPECT_TRUE(Near(Pixel(r.left + 298 + 20, r.top + 2 + 20), saveload_test::IconColour(2)));
  const RECT& r3 = SaveLoadMenu::kSlotRects[3];
  EXPECT_TRUE(Near(Pixel(r3.left + 40, r3.top + 40), saveload_test::ThumbnailColour(13)));
  // A shown thumbnail keeps its shadow's right and bottom edges, and nothing beyond.
  for (const POINT p : {POINT{r3.left + 114, r3.top + 50}, POINT{r3.left + 50, r3.top + 89}})
    EXPECT_NEAR(static_cast<int>(m.Canvas().GetPixel(p.x, p.y) & 0xFF), 0xE0 / 2, 2);
  EXPECT_TRUE(Near(Pixel(r3.left + 117, r3.top + 50), saveload_test::kBaseColour));
  EXPECT_TRUE(Near(Pixel(r3.left + 298 + 20, r3.top + 2 + 20), saveload_test::kBaseColour));  // route 7: no icon
  EXPECT_EQ(m.SlotComment(3), "#1{r}");
}

// A slot's text area is 216 pixels wide (from 128 past its left edge) and
// 98 high. Its 20-pixel characters stand 30 pixels apart (20 + the ruby's
// 10): the date at the top, the comment at 30 and 60, and a third line at 90
// would end at 120. So a comment shows two rows of ten full-width
// characters; a longer one is cut, the last cell given to "…".
TEST_F(SaveLoadScreen, ACommentLongerThanItsSlotShowsCutWithAnEllipsis) {
  const std::string a = "\x82\xA0";          // あ
  const std::string ellipsis = "\x81\x63";   // …
  auto times = [](const std::string& c, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += c;
    return out;
  };
  const struct {
    int number;
    int characters;
    int shown;  // how many of them; -1: all, uncut
  } cases[] = {{11, 5, -1}, {12, 20, -1}, {13, 21, 19}, {14, 49, 19}};
  for (const auto& c : cases) world.Write({.number = c.number, .comment = times(a, c.characters)});
  world.Write({.number = 15, .comment = "short #1"});
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kLoadMode);
  ASSERT_EQ(m.Page(), 1);
  for (const auto& c : cases) {
    const int slot = c.number - 10;
    const std::string expected = c.shown < 0 ? times(a, c.characters) : times(a, c.shown) + ellipsis;
    EXPECT_EQ(m.ShownComment(slot), expected) << c.characters << " characters";
    EXPECT_EQ(m.SlotComment(slot), times(a, c.characters)) << "the file keeps the whole comment";
  }
  EXPECT_EQ(m.ShownComment(5), "short \x81\x94" "1");  // "#" shows as "＃"
  EXPECT_EQ(m.ShownComment(6), "");                     // an empty slot
}

TEST(CutToFit, TheLongestHeadThatFitsWithTheEllipsisAndNeverHalfACharacter) {
  const std::string ellipsis = "\x81\x63";
  const auto within = [](size_t bytes) { return [bytes](const std::string& t) { return t.size() <= bytes; }; };
  EXPECT_EQ(CutToFit("abcdef", within(6)), "abcdef");
  EXPECT_EQ(CutToFit("abcdefgh", within(6)), "abcd" + ellipsis);
  // あいう: a head of three bytes would split い; two whole bytes it is.
  EXPECT_EQ(CutToFit("\x82\xA0\x82\xA2\x82\xA4", within(5)), "\x82\xA0" + ellipsis);
  // A single-byte character before double-byte ones: "a" fits, "aあ" does not.
  EXPECT_EQ(CutToFit("a\x82\xA0\x82\xA2", within(4)), "a" + ellipsis);
  EXPECT_EQ(CutToFit("abc", within(1)), ellipsis);
  int asked = 0;
  CutToFit(std::string(98, 'x'), [&](const std::string& t) { return ++asked, t.size() <= 40; });
  EXPECT_LE(asked, 9);  // halving: never a pass over every length
}

TEST_F(SaveLoadScreen, AThumbnailLooksTheSameWhicheverWayItIsRead) {
  // 12 is read straight into the page, 13 (interlaced) through a picture of
  // its own; 14 fails its last check after all its rows, 11 before anything.
  const std::vector<uint8_t> plain = MakePng({100, 75, PNG_COLOR_TYPE_RGB, 8});
  const std::vector<uint8_t> interlaced = MakePng({100, 75, PNG_COLOR_TYPE_RGB, 8, false, true});
  const std::vector<uint8_t> cut = WithWrongImageDataCheckSum(plain);
  ASSERT_FALSE(cut.empty());
  world.Write({.number = 11, .damagedThumbnail = true});
  for (const auto& [number, bytes] : {std::pair{12, &plain}, std::pair{13, &interlaced}, std::pair{14, &cut}}) {
    world.Write({.number = number});
    std::ofstream(world.SlotFile(number, ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kLoadMode);
  ASSERT_EQ(m.Page(), 1);
  // The thumbnail, its shadow and the slot around them, left of the texts.
  auto sameBox = [&](int a, int b) {
    const RECT &ra = SaveLoadMenu::kSlotRects[a], &rb = SaveLoadMenu::kSlotRects[b];
    for (int y = 0; y < 98; ++y)
      for (int x = 0; x < 125; ++x)
        if (m.Canvas().GetPixelRaw(ra.left + x, ra.top + y) != m.Canvas().GetPixelRaw(rb.left + x, rb.top + y))
          return ::testing::AssertionFailure() << "slots " << a << " and " << b << " differ at " << x << "," << y;
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(sameBox(2, 3));
  EXPECT_TRUE(sameBox(4, 1));
  const RECT& r = SaveLoadMenu::kSlotRects[2];
  EXPECT_EQ(m.Canvas().GetPixelRaw(r.left + 12 + 7, r.top + 12 + 5),
            0xFF000000u | uint32_t(FixtureSample(7, 5, 0, 8)) << 16 | uint32_t(FixtureSample(7, 5, 1, 8)) << 8 |
                uint32_t(FixtureSample(7, 5, 2, 8)));
}

TEST_F(SaveLoadScreen, APageBuiltAgainShowsWhatItsFilesHoldNow) {
  for (int n : {11, 12, 13}) world.Write({.number = n, .comment = "c", .seconds = 100 + n});
  // The program's cache, as the player has it: the page's thumbnails are kept.
  ASSERT_NE(pictureCache, nullptr);
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kLoadMode);
  ASSERT_EQ(m.Page(), 1);
  auto thumbnail = [&](int s) {
    const RECT& r = SaveLoadMenu::kSlotRects[s];
    return Pixel(r.left + 12 + 40, r.top + 12 + 30);
  };
  EXPECT_TRUE(Near(thumbnail(1), saveload_test::ThumbnailColour(11)));
  EXPECT_GE(pictureCache->Count(), 3u);

  // Slot 1 saved over with another picture, its file given back its old time;
  // slot 2 loses its thumbnail and slot 3 its save.
  const std::string png = world.SlotFile(11, ".png");
  ASSERT_NO_FATAL_FAILURE(RepaintKeepingSizeAndTime(png, saveload_test::ThumbnailColour(60)));
  ASSERT_EQ(std::remove(world.SlotFile(12, ".png").c_str()), 0);
  ASSERT_EQ(std::remove(world.SlotFile(13, ".sav").c_str()), 0);
  // Away to the next page and back.
  EXPECT_TRUE(m.OnKey(VK_NEXT, 0));
  EXPECT_TRUE(m.OnKey(VK_PRIOR, 0));
  ASSERT_EQ(m.Page(), 1);
  EXPECT_TRUE(Near(thumbnail(1), saveload_test::ThumbnailColour(60)));
  for (int s : {2, 3}) {
    EXPECT_FALSE(m.IsUsed(s)) << s;
    EXPECT_TRUE(Near(thumbnail(s), saveload_test::kNotSavedColour)) << s;
  }
  EXPECT_EQ(m.SlotComment(3), "");
  EXPECT_EQ(m.SlotComment(2), "c");

  // Filling one slot alone reads it afresh too.
  CImage picture(100, 75, 32);
  picture.FillRect(nullptr, saveload_test::ThumbnailColour(70), 255);
  ASSERT_TRUE(picture.SavePNG(png));
  m.initItem(1);
  EXPECT_TRUE(Near(thumbnail(1), saveload_test::ThumbnailColour(70)));
}

// Without a cache every fill decodes afresh: a slot whose thumbnail decodes
// to the same pixels is left as it stands, one whose picture changed (same
// size, same time) is drawn again.
TEST_F(SaveLoadScreen, WithoutACacheOnlyASlotWhosePictureChangedIsDrawnAgain) {
  world.Write({.number = 11, .comment = "c", .seconds = 300});
  PictureCache* const programCache = pictureCache;
  pictureCache = nullptr;
  SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kLoadMode);
  ASSERT_EQ(m.Page(), 1);
  const RECT& r = SaveLoadMenu::kSlotRects[1];
  // A mark inside the thumbnail that only drawing the slot again wipes.
  const int x = r.left + 12 + 40, y = r.top + 12 + 30;
  auto* mark = reinterpret_cast<uint32_t*>(m.Canvas().GetPixelAddress(x, y));
  ASSERT_TRUE(Near(Pixel(x, y), saveload_test::ThumbnailColour(11)));
  *mark = 0xFF010203u;
  m.initItem(1);
  EXPECT_EQ(m.Canvas().GetPixelRaw(x, y), 0xFF010203u);

  ASSERT_NO_FATAL_FAILURE(RepaintKeepingSizeAndTime(world.SlotFile(11, ".png"), saveload_test::ThumbnailColour(60)));
  m.initItem(1);
  EXPECT_TRUE(Near(Pixel(x, y), saveload_test::ThumbnailColour(60)));
  pictureCache = programCache;
}

// Filling a slot again over a page that already shows it: the slot then
// looks exactly as on a page built afresh from the same files, whatever
// changed, and a selected slot keeps its frame, which moves off it cleanly.
TEST_F(SaveLoadScreen, ASlotFilledAgainLooksAsOnAPageBuiltAfresh) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [] {}},
      {"another comment", [&] { world.Write({.number = 11, .comment = "later words", .route = 1, .seconds = 500}); }},
      {"a later date", [&] { world.Write({.number = 11, .comment = "first", .route = 1, .seconds = 90000}); }},
      {"another route", [&] { world.Write({.number = 11, .comment = "first", .route = 3, .seconds = 500}); }},
      {"a damaged head", [&] { world.Write({.number = 11, .seconds = 500, .raw = std::string(300, 'x')}); }},
      {"a damaged thumbnail",
       [&] { world.Write({.number = 11, .comment = "first", .route = 1, .seconds = 500, .damagedThumbnail = true}); }},
      {"another thumbnail",
       [&] {
         CImage picture(100, 75, 32);
         picture.FillRect(nullptr, saveload_test::ThumbnailColour(60), 255);
         ASSERT_TRUE(picture.SavePNG(world.SlotFile(11, ".png")));
       }},
      {"the save gone", [&] { ASSERT_EQ(std::remove(world.SlotFile(11, ".sav").c_str()), 0); }},
  };
  const RECT& r = SaveLoadMenu::kSlotRects[1];
  auto sameSlot = [&r](const CImage& a, const CImage& b) -> ::testing::AssertionResult {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (a.GetPixelRaw(x, y) != b.GetPixelRaw(x, y))
          return ::testing::AssertionFailure() << "differs at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.Write({.number = 11, .comment = "first", .route = 1, .seconds = 400});
    world.Write({.number = 12, .comment = "other", .seconds = 100});
    SaveLoadMenu& m = OpenScreen(SaveLoadMenu::kLoadMode);
    ASSERT_EQ(m.Page(), 1);
    ClickSlot(1);
    ASSERT_EQ(m.Selection(), 1);
    c.change();
    m.initItem(1);
    // Filled twice: the second fill draws over nothing stale either.
    m.initItem(1);
    // The frame's ring still lies over the slot's corner.
    EXPECT_TRUE(Near(Pixel(r.left + 1, r.top + 1), saveload_test::kSelectColour));
    ClickSlot(2);
    ASSERT_EQ(m.Selection(), 2);
    SaveLoadMenu fresh(SaveLoadMenu::kLoadMode);
    ASSERT_EQ(fresh.Page(), 1);
    EXPECT_TRUE(sameSlot(m.Canvas(), fresh.Canvas()));
    EXPECT_EQ(m.ShownComment(1), fresh.ShownComment(1));
  }
}

TEST_F(SaveLoadScreen, TheDriversSaveAndLoadRequestsOpenTheScreenInItsModeOnce) {
  InstallMenuHooks();
  ASSERT_TRUE(OpenSaveMenu());
  auto* opened = dynamic_cast<SaveLoadMenu*>(systemMenu);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Mode(), SaveLoadMenu::kSaveMode);
  EXPECT_FALSE(OpenLoadMenu());
  EXPECT_EQ(systemMenu, opened);
  delete systemMenu;
  systemMenu = nullptr;
  ASSERT_TRUE(OpenLoadMenu());
  ASSERT_NE(dynamic_cast<SaveLoadMenu*>(systemMenu), nullptr);
  EXPECT_EQ(dynamic_cast<SaveLoadMenu*>(systemMenu)->Mode(), SaveLoadMenu::kLoadMode);
  delete systemMenu;
  systemMenu = nullptr;
  makeSaveMenu = makeLoadMenu = nullptr;
}

}  // namespace

class SaveLoadScreenPictures : public ::testing::Test {};

TEST_F(SaveLoadScreenPictures, AMissingPictureStillBuildsTheWholePage) {
  SaveLoadWorld world({"saveload_Page3.png", "saveloadSelect.png", "saveloadBase.png"});
  world.Write({.number = 35, .seconds = 20});
  SaveLoadMenu menu(SaveLoadMenu::kLoadMode);
  ASSERT_EQ(menu.Page(), 3);
  EXPECT_TRUE(menu.IsLayerAdded());
  const RECT& r = SaveLoadMenu::kSlotRects[5];
  EXPECT_TRUE(Near(menu.Canvas().GetPixel(r.left + 40, r.top + 40) | 0xFF000000u, saveload_test::ThumbnailColour(35)));
  // Another page then shows its own slots, not the last page's.
  SaveLoadWorld::Open(menu);
  menu.OnKey(VK_NEXT, 0);
  ASSERT_EQ(menu.Page(), 4);
  EXPECT_TRUE(Near(menu.Canvas().GetPixel(r.left + 40, r.top + 40) | 0xFF000000u, saveload_test::kNotSavedColour));
}

TEST(SaveLoadScreenOnTheDemo, EveryPictureOfEveryPageIsInTheDemo) {
  const std::string directory = std::string(QUILLMO_BINARY_DIR) + "/";
  if (!FileExists((directory + "sys.paz").c_str())) GTEST_SKIP() << "built without the demo";
  menus_test::TitleMenuWorld world(menus_test::TitleMenuWorld::FromArchives{directory});
  ASSERT_TRUE(world.Opened());
  const std::string saved = quillmoFDConstants::SaveDirectory;
  quillmoFDConstants::SaveDirectory = world.Directory();
  for (int mode : {SaveLoadMenu::kLoadMode, SaveLoadMenu::kSaveMode}) {
    SaveLoadMenu menu(mode);
    for (int page = mode == SaveLoadMenu::kLoadMode ? 0 : 1; page < SaveLoadMenu::kPageCount; ++page)
      menu.init(page, mode);
  }
  quillmoFDConstants::SaveDirectory = saved;
  for (const std::string& line : world.Log()) EXPECT_EQ(line.find("load failed"), std::string::npos) << line;
}
