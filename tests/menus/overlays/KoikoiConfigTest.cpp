// The card-game settings overlay headless: where the pointer hits in either
// form, the marks of each setting and rule, the rules shown over a story's
// match and over one that plays by the settings, values the file holds that
// the overlay puts right, the drag and its log, the sound tests, OK and the
// ways to throw changes away, and its launcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "koikoi/rules/KoikoiOptions.h"
#include "menus/MenuHooks.h"
#include "menus/SceneKoikoiConfig.h"
#include "menus/SceneKoikoiSelect.h"
#include "menus/SceneMainMenu.h"
#include "menus/overlays/SystemMenuKoikoiConfig.h"
#include "runtime/base/Clocks.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/menus/overlays/ConfigWorld.h"
#include "tests/menus/overlays/ItemHits.h"

namespace {

using menus_test::ConfigWorld;
using menus_test::ExpectItemCoversItsRectangle;
using menus_test::Near;
using menus_test::ReadFile;
using menus_test::Rms;
using menus_test::VolumeX;
using Log = std::vector<std::string>;
using Lines = std::vector<std::string>;

// These differ from one another, and from the fixture colours in ConfigWorld.h, by far more than
// the two units a channel that Near forgives, so one sampled pixel tells which picture was drawn
// there.
constexpr COLORREF kKoikoiBase = RGB(30, 70, 30);
constexpr COLORREF kGreyBase = RGB(100, 100, 100);
constexpr COLORREF kRadio = RGB(40, 120, 250);
constexpr COLORREF kGreyRadio = RGB(170, 170, 170);


// The settings overlay's world with the card game's own pictures beside it.
class KoikoiConfigWorld {
 public:
  // Runs after config_ has made the system folder and before a test opens the overlay, so the
  // pictures are on disk when it looks for them. The base and radio pictures come in a coloured
  // pair for the editable form and a grey pair for the locked one.
  KoikoiConfigWorld() {
    const std::string sys = config_.World().SystemFolder();
    const struct {
      const char* name;
      int w, h;
      COLORREF colour;
    } pictures[] = {{"koikoiConfigBase.png", 800, 600, kKoikoiBase},
                    {"koikoiConfigBaseGray.png", 800, 600, kGreyBase},
                    {"radioCheck.png", 24, 24, kRadio},
                    {"radioCheckGray.png", 24, 24, kGreyRadio}};
    for (const auto& p : pictures) {
      CImage image(p.w, p.h, 32);
      image.FillRect(nullptr, p.colour, 255);
      image.SavePNG(sys + "/" + p.name);
    }
  }

  ConfigWorld& Config() { return config_; }
  quillmoFDParameters& Settings() { return config_.World().Settings(); }
  std::vector<std::string>& Told() { return config_.Log(); }

  // Makes the overlay, puts it in the driver's slot and runs its fade-in.
  SystemMenuKoikoiConfig& Open(bool rulesEditable, bool storyMatch = false) {
    // The pointer goes into the driver's slot as well as menu_. A test that opens the overlay
    // again must first see FadeOut return true, because this overwrites both pointers without
    // deleting what they held.
    menu_ = new SystemMenuKoikoiConfig(rulesEditable, storyMatch);
    systemMenu = menu_;
    menu_->Update();
    SetClock(SystemMenuClock, 64);
    menu_->Update();
    return *menu_;
  }
  SystemMenuKoikoiConfig& Menu() { return *menu_; }
  // Clears menu_ once the driver has emptied its slot, so Menu, Click and At must not be used
  // after a true result until the next Open.
  bool FadeOut() {
    for (int pass = 0; pass < 3 && systemMenu != nullptr; ++pass) {
      SetClock(SystemMenuClock, 64);
      SceneProc();
    }
    if (systemMenu == nullptr) menu_ = nullptr;
    return menu_ == nullptr;
  }
  void Click(int x, int y) {
    menu_->OnMouseAction(x, y, 1, false);
    menu_->OnMouseAction(x, y, 0, false);
  }
  COLORREF At(int x, int y) const { return menu_->Canvas().GetPixel(x, y) & 0xFFFFFF; }
  // Whether a 24-pixel mark with its top-left corner at (x, y) shows the
  // colour: its corners too, so that a mark a pixel off fails.
  bool MarkAt(int x, int y, COLORREF colour) const {
    // The mark covers offsets 0 to 23, so its centre is sampled at 12 and its far corner at 23.
    // Called with a base colour, the same check shows that the spot carries no mark.
    return Near(At(x + 12, y + 12), colour) && Near(At(x, y), colour) && Near(At(x + 23, y + 23), colour);
  }

 private:
  ConfigWorld config_;
  SystemMenuKoikoiConfig* menu_ = nullptr;
};

// Every rule mark's corner, by rule and value, as the screen lays them out.
struct RuleSpot {
  const char* rule;
  int value;
  POINT at;
};
// The columns are not perfectly regular: three-bright has 368 beside 367, and over 7 has x 706
// where its neighbours have 707. Since MarkAt looks at corners, evening these numbers out would
// make the tests fail.
constexpr RuleSpot kRuleSpots[] = {
    {"three-bright", 1, {176, 368}}, {"three-bright", 0, {267, 367}}, {"rain", 1, {176, 419}},
    {"rain", 0, {267, 419}},         {"sake cup", 0, {152, 480}},     {"sake cup", 1, {225, 480}},
    {"sake cup", 2, {297, 480}},     {"hand yaku", 1, {176, 533}},    {"hand yaku", 0, {267, 533}},
    {"months", 12, {616, 369}},      {"months", 6, {707, 369}},       {"over 7", 1, {616, 421}},
    {"over 7", 0, {706, 421}},       {"after koi-koi", 1, {616, 473}}, {"after koi-koi", 0, {707, 473}},
};

// A name that matches none of the comparisons is read as the after koi-koi rule, so a new rule in
// kRuleSpots needs its own line here. The strings must match the table letter for letter.
int RuleValue(const CKoikoiRule& r, const std::string& rule) {
  if (rule == "three-bright") return r.threeBright;
  if (rule == "rain") return r.rainFourBright;
  if (rule == "sake cup") return r.sakeCupMode;
  if (rule == "hand yaku") return r.handYaku;
  if (rule == "months") return r.monthsToPlay;
  if (rule == "over 7") return r.doubleOver7;
  return r.doubleAfterKoikoi;
}

// Every spot carries the mark exactly when the rule holds its value.
void ExpectRuleMarks(const KoikoiConfigWorld& world, const CKoikoiRule& rule, COLORREF mark, COLORREF base) {
  for (const RuleSpot& s : kRuleSpots) {
    // A value with no spot of its own marks nothing: months of 9 would expect both 12 and 6
    // unmarked. Callers therefore pass the number as the screen shows it.
    const bool on = RuleValue(rule, s.rule) == s.value;
    EXPECT_TRUE(world.MarkAt(s.at.x, s.at.y, on ? mark : base)) << s.rule << " " << s.value << (on ? " marked" : " unmarked");
  }
}

// The settings that differ from the default record in every rule.
void SetRulesAgainstTheDefaults(quillmoFDParameters& s) {
  // Twelve months is also what untouched settings hold, whereas the default record has six. That
  // one field therefore differs between settings and record even before a test changes anything.
  s.kkKaisen = 12;
  s.kkb3Kou = false;
  s.kkbAme4Kou = false;
  s.kkiTukiHana = 2;
  s.kkbKoiTe4Kuttuki = false;
  s.kKbOver7_2Bai = false;
  s.kkbKoiBaiKaesi = false;
}

// The same choices as SetRulesAgainstTheDefaults, written as the record the match uses; change the
// two together. kkiTukiHana corresponds to sakeCupMode, kkbKoiTe4Kuttuki to handYaku,
// kKbOver7_2Bai to doubleOver7 and kkbKoiBaiKaesi to doubleAfterKoikoi. Designated initialisers
// must keep the order in which the record declares its members.
CKoikoiRule RulesAgainstTheDefaults() {
  return {.monthsToPlay = 12, .threeBright = 0, .rainFourBright = 0, .sakeCupMode = 2, .doubleAfterKoikoi = 0,
          .handYaku = 0, .doubleOver7 = 0};
}

// Each row gives a point and the item expected there with the rules editable and with them locked;
// 0 means no item. Items 17 to 31 are the rules and vanish in the locked form, while the others
// answer the same in both. Right and bottom edges are outside: item 1 spans x 34 to 184, so (184,
// 175) hits and (185, 150) does not. OK reaches down to y 597, one row further than Cancel.
TEST(KoikoiConfigHits, ItemsOfBothFormsWithHalfOpenRectangles) {
  const struct {
    int x, y, editable, locked;
  } cases[] = {
      {34, 142, 1, 1},    {184, 175, 1, 1},   {185, 150, 0, 0},   {100, 179, 2, 2},   {100, 259, 3, 3},
      {100, 260, 0, 0},   {291, 184, 4, 4},   {403, 260, 5, 5},   {298, 50, 6, 6},    {514, 124, 7, 7},
      {544, 92, 8, 8},    {786, 246, 10, 10}, {711, 66, 11, 11},  {771, 214, 13, 13}, {667, 66, 14, 14},
      {704, 214, 16, 16}, {170, 359, 17, 0},  {248, 391, 17, 0},  {256, 359, 18, 0},  {170, 441, 19, 0},
      {344, 441, 20, 0},  {146, 471, 21, 0},  {216, 480, 0, 0},   {217, 480, 22, 0},  {364, 503, 23, 0},
      {170, 526, 24, 0},  {337, 554, 25, 0},  {607, 363, 26, 0},  {777, 392, 27, 0},  {690, 400, 0, 0},
      {607, 414, 28, 0},  {697, 445, 29, 0},  {607, 468, 30, 0},  {777, 495, 31, 0},  {547, 541, 100, 100},
      {650, 597, 100, 100}, {651, 560, 0, 0}, {667, 541, 101, 101}, {767, 596, 101, 101}, {700, 597, 0, 0},
  };
  for (const auto& c : cases) {
    POINT offset{-1, -1};
    // The third argument says whether window and full screen can be chosen, the fourth whether the
    // rules can be edited.
    EXPECT_EQ(SystemMenuKoikoiConfig::FindItem(c.x, c.y, true, true, &offset), c.editable) << c.x << "," << c.y;
    EXPECT_EQ(SystemMenuKoikoiConfig::FindItem(c.x, c.y, true, false, &offset), c.locked) << c.x << "," << c.y;
  }
  POINT offset{};
  // The slider's top-left corner is (544, 92), so the point (600, 100) lies 56 to the right of it
  // and 8 below.
  ASSERT_EQ(SystemMenuKoikoiConfig::FindItem(600, 100, true, true, &offset), 8);
  EXPECT_EQ(offset.x, 56);
  EXPECT_EQ(offset.y, 8);
  // Window and full screen are not there to choose under a forced full screen.
  EXPECT_EQ(SystemMenuKoikoiConfig::FindItem(298, 50, false, true, nullptr), 0);
  EXPECT_EQ(SystemMenuKoikoiConfig::FindItem(400, 100, false, true, nullptr), 0);
  EXPECT_EQ(SystemMenuKoikoiConfig::FindItem(300, 200, false, true, nullptr), 4);
}

// Each item of the overlay's own groups is found over its whole rectangle
// and not a pixel beyond it (the table of the screen's items).
TEST(KoikoiConfigHits, EachItemCoversItsRectangleToTheEdge) {
  // Rectangles are left, top, right, bottom with the last two exclusive. For item 1 the helper
  // probes corners such as (184, 175), expecting the offset (150, 33), and then (33, 159), (185,
  // 159), (109, 141) and (109, 176), which must not give item 1.
  const struct {
    int item;
    RECT r;
  } items[] = {
      {1, {34, 142, 185, 176}},   {2, {34, 179, 185, 219}},   {3, {34, 224, 185, 260}},   {4, {291, 184, 404, 219}},
      {5, {291, 225, 404, 261}},  {17, {170, 359, 249, 392}}, {18, {256, 359, 345, 392}}, {19, {170, 410, 248, 442}},
      {20, {258, 410, 345, 442}}, {21, {146, 471, 214, 504}}, {22, {217, 471, 287, 504}}, {23, {291, 471, 365, 504}},
      {24, {170, 526, 247, 555}}, {25, {259, 526, 338, 555}}, {26, {607, 363, 689, 393}}, {27, {697, 363, 778, 393}},
      {28, {607, 414, 689, 446}}, {29, {697, 414, 778, 446}}, {30, {607, 468, 689, 496}}, {31, {697, 468, 778, 496}},
  };
  for (const auto& c : items)
    ExpectItemCoversItsRectangle(c.item, c.r, [](int x, int y, POINT* offset) {
      // Both flags are true because the rule items in the table are found only in the editable
      // form.
      return SystemMenuKoikoiConfig::FindItem(x, y, true, true, offset);
    });
}

// GoogleTest builds a new fixture for each test, so the world's files, settings and globals are
// set up afresh and changes made by one test do not reach the next.
class KoikoiConfig : public ::testing::Test {
 protected:
  quillmoFDParameters& settings() { return world.Settings(); }
  KoikoiConfigWorld world;
};

TEST_F(KoikoiConfig, OpensOverTheSceneWithEveryValueDrawn) {
  settings().kkGameSpeed = 0;
  settings().kkSerifu = false;
  settings().kkiTukiHana = 1;
  settings().kKbOver7_2Bai = false;
  settings().SetVolumeVoice(50);
  settings().SetMuteSE(true);
  // Opening reads the settings from the file, so values that were set but not saved would be lost
  // before the first drawing.
  settings().Save();
  SystemMenuKoikoiConfig& menu = world.Open(true);
  EXPECT_EQ(world.Told(), (Log{"opened"}));
  EXPECT_EQ(menu.State(), SystemMenuOverlay::kOpen);
  EXPECT_EQ(menu.Opacity(), 255);
  // Both sides of each choice are sampled, so a mark drawn in addition to the right one fails as
  // well as a missing one.
  const struct {
    const char* what;
    int x, y;
    COLORREF colour;
  } marks[] = {
      {"speed 0", 48, 135, menus_test::kCheckColour},     {"speed 1 unmarked", 48, 176, kKoikoiBase},
      {"speed 2 unmarked", 49, 219, kKoikoiBase},         {"balloons off", 305, 220, menus_test::kCheckColour},
      {"balloons on unmarked", 305, 179, kKoikoiBase},     {"window", 304, 88, menus_test::kCheckColour},
      {"full screen unmarked", 304, 46, kKoikoiBase},
  };
  for (const auto& m : marks) EXPECT_TRUE(world.MarkAt(m.x, m.y, m.colour)) << m.what;
  // Voice at 50: the knob at position 107; SE muted, BGM not.
  EXPECT_TRUE(Near(world.At(550 + 107 + 6, 170), menus_test::kKnobColour));
  // The small check mark is 16 pixels square, so adding 8 samples its middle. The mute marks share
  // x 715 and differ in their row: 187 for SE, 64 for BGM.
  EXPECT_TRUE(Near(world.At(715 + 8, 187 + 8), menus_test::kSmallCheckColour));
  EXPECT_TRUE(Near(world.At(715 + 8, 64 + 8), kKoikoiBase));
  // Starts from the default record and changes what the settings hold differently: the sake cup
  // and over 7 as set above, and twelve months because the untouched settings have 12 where the
  // record has 6.
  CKoikoiRule shown;
  shown.monthsToPlay = 12;
  shown.sakeCupMode = 1;
  shown.doubleOver7 = 0;
  ExpectRuleMarks(world, shown, kRadio, kKoikoiBase);
  // The highlight picture is 96 pixels wide, so 48 is its middle and 2 is just inside its top
  // edge. The pointer has not moved over OK yet, so the background has to show there.
  EXPECT_TRUE(Near(world.At(562 + 48, 547 + 2), kKoikoiBase)) << "no highlight on OK";
}

TEST_F(KoikoiConfig, RuleSwitchesStoreTheirValuesAndMoveTheirMarks) {
  world.Open(true);
  // The rows run in order on one open overlay and build on one another. Three-bright goes off and
  // on again, and the sake cup goes to 1 and then 2, so a mark that stays behind at its old spot
  // is caught. The function in each row reads the one setting that its click should have changed.
  const struct {
    int x, y;
    const char* rule;
    int shown;
    bool (*stored)(const quillmoFDParameters&);
  } clicks[] = {
      {300, 370, "three-bright", 0, [](const quillmoFDParameters& s) { return !s.kkb3Kou; }},
      {200, 370, "three-bright", 1, [](const quillmoFDParameters& s) { return s.kkb3Kou; }},
      {300, 420, "rain", 0, [](const quillmoFDParameters& s) { return !s.kkbAme4Kou; }},
      {250, 490, "sake cup", 1, [](const quillmoFDParameters& s) { return s.kkiTukiHana == 1; }},
      {330, 490, "sake cup", 2, [](const quillmoFDParameters& s) { return s.kkiTukiHana == 2; }},
      {300, 540, "hand yaku", 0, [](const quillmoFDParameters& s) { return !s.kkbKoiTe4Kuttuki; }},
      {720, 380, "months", 6, [](const quillmoFDParameters& s) { return s.kkKaisen == 6; }},
      {620, 380, "months", 12, [](const quillmoFDParameters& s) { return s.kkKaisen == 12; }},
      {720, 430, "over 7", 0, [](const quillmoFDParameters& s) { return !s.kKbOver7_2Bai; }},
      {720, 480, "after koi-koi", 0, [](const quillmoFDParameters& s) { return !s.kkbKoiBaiKaesi; }},
      {650, 480, "after koi-koi", 1, [](const quillmoFDParameters& s) { return s.kkbKoiBaiKaesi; }},
  };
  for (const auto& c : clicks) {
    world.Click(c.x, c.y);
    EXPECT_TRUE(c.stored(settings())) << c.rule << " " << c.shown;
    for (const RuleSpot& s : kRuleSpots) {
      // Compared as std::string because both sides are plain character pointers, and comparing
      // those would compare addresses instead of text.
      if (std::string(s.rule) != c.rule) continue;
      EXPECT_TRUE(world.MarkAt(s.at.x, s.at.y, s.value == c.shown ? kRadio : kKoikoiBase)) << c.rule << " " << s.value;
    }
  }
  // The speed and the balloons likewise.
  world.Click(100, 240);
  // The point (100, 240) lies in item 3, the third speed, and (100, 200) below lies in item 2. The
  // stored speed is the item number less one.
  EXPECT_EQ(settings().kkGameSpeed, 2);
  EXPECT_TRUE(world.MarkAt(49, 219, menus_test::kCheckColour));
  EXPECT_TRUE(world.MarkAt(48, 176, kKoikoiBase));
  world.Click(100, 200);
  EXPECT_EQ(settings().kkGameSpeed, 1);
  EXPECT_TRUE(world.MarkAt(48, 176, menus_test::kCheckColour));
  EXPECT_TRUE(world.MarkAt(49, 219, kKoikoiBase));
  world.Click(350, 240);
  // The lower of the two balloon items, at (350, 240), switches them off; the upper one, at (350,
  // 200), switches them on again.
  EXPECT_FALSE(settings().kkSerifu);
  EXPECT_TRUE(world.MarkAt(305, 220, menus_test::kCheckColour));
  world.Click(350, 200);
  EXPECT_TRUE(settings().kkSerifu);
  EXPECT_TRUE(world.MarkAt(305, 179, menus_test::kCheckColour));
  EXPECT_TRUE(world.MarkAt(305, 220, kKoikoiBase));
}

TEST_F(KoikoiConfig, MonthsAboveSixShowAsTwelveAndEachChoiceStoresItsOwnNumber) {
  // Written straight to the file, since the screen itself offers no way to choose 9. The overlay
  // picks the number up when it opens.
  world.Config().WriteSettingsFile("kkKaisen\t9\r\n");
  world.Open(true);
  EXPECT_TRUE(world.MarkAt(616, 369, kRadio));
  EXPECT_TRUE(world.MarkAt(707, 369, kKoikoiBase));
  // The mark at 12 is just how 9 is shown. The stored number changes when a choice is clicked, so
  // a user who leaves the months alone keeps the 9.
  EXPECT_EQ(settings().kkKaisen, 9) << "drawing leaves the number alone";
  world.Click(620, 380);
  EXPECT_EQ(settings().kkKaisen, 12);
  world.Click(720, 380);
  EXPECT_EQ(settings().kkKaisen, 6);
  EXPECT_TRUE(world.MarkAt(707, 369, kRadio));
}

TEST_F(KoikoiConfig, ValuesTheFileHoldsOutOfRange) {
  // Two values outside their ranges with different outcomes: the speed of 5 is corrected to 2 in
  // the settings when drawn, while the sake-cup mode of 3 is kept as it is and merely shows no
  // mark.
  world.Config().WriteSettingsFile("kkGameSpeed\t5\r\nkkiTukiHana\t3\r\n");
  world.Open(true);
  // An unknown speed is the full speed the match plays it at: shown as 2, it becomes 2.
  EXPECT_EQ(settings().kkGameSpeed, 2);
  EXPECT_TRUE(world.MarkAt(49, 219, menus_test::kCheckColour));
  EXPECT_TRUE(world.MarkAt(48, 135, kKoikoiBase));
  EXPECT_TRUE(world.MarkAt(48, 176, kKoikoiBase));
  // A sake-cup mode outside 0..2 marks none of its three.
  for (POINT at : {POINT{152, 480}, POINT{225, 480}, POINT{297, 480}}) EXPECT_TRUE(world.MarkAt(at.x, at.y, kKoikoiBase));
  EXPECT_EQ(settings().kkiTukiHana, 3);
  // Replacing the file while the overlay is open makes the reload on Esc visible. The settings
  // then hold -1 and not 2, which shows that the correction belongs to drawing and not to reading.
  world.Config().WriteSettingsFile("kkGameSpeed\t-1\r\n");
  world.Menu().OnKey(VK_ESCAPE, 0);
  EXPECT_EQ(settings().kkGameSpeed, -1) << "read again, not yet drawn";
}

TEST_F(KoikoiConfig, TheLockedFormIsGreyAndIgnoresRuleClicks) {
  // With settings that differ from the default record in every rule, the marks prove that the
  // locked form over a match not from a story shows the settings, and a rule click that got
  // through would change a value.
  SetRulesAgainstTheDefaults(settings());
  settings().Save();
  world.Open(false);
  EXPECT_FALSE(world.Menu().RulesEditable());
  EXPECT_TRUE(Near(world.At(400, 5), kGreyBase));
  ExpectRuleMarks(world, RulesAgainstTheDefaults(), kGreyRadio, kGreyBase);
  // Discards the lines logged while opening, so that the check below sees nothing but what the
  // clicks wrote.
  world.Config().World().TakeLog();
  // In the editable form these same points hit items 17 to 31: the first is (180, 372), inside
  // item 17. An empty log therefore means that the locked form refused them, not that the clicks
  // missed.
  for (const RuleSpot& s : kRuleSpots) world.Click(s.at.x + 4, s.at.y + 4);
  EXPECT_TRUE(world.Config().World().TakeLog().empty()) << "no item was found";
  EXPECT_EQ(settings().kkKaisen, 12);
  EXPECT_FALSE(settings().kkb3Kou);
  EXPECT_EQ(settings().kkiTukiHana, 2);
  EXPECT_FALSE(settings().kkbKoiBaiKaesi);
  ExpectRuleMarks(world, RulesAgainstTheDefaults(), kGreyRadio, kGreyBase);
  // The rest still works over the match.
  world.Click(100, 150);
  EXPECT_EQ(settings().kkGameSpeed, 0);
}

// The rules shown over a match are the ones it plays by: the default record
// for a story's match (the story set "exitFromKoikoi"), the settings for any
// other, a story's match without that variable included.
TEST_F(KoikoiConfig, OverAMatchTheRulesShownAreTheOnesItPlaysBy) {
  // Settings and default record have to disagree in every rule here; otherwise the marks could not
  // show which of the two the overlay took.
  SetRulesAgainstTheDefaults(settings());
  settings().Save();
  VariableStore withExit, withoutExit;
  // The presence of this variable is what makes KoikoiOptions report a match from a story. The
  // second store stays empty, and the free match passes no store at all.
  withExit.Set(KoikoiOptions::kFromScriptVariable, 1);
  const struct {
    const char* match;
    const VariableStore* story;
    CKoikoiRule plays;
  } matches[] = {
      {"a story's match", &withExit, CKoikoiRule{}},
      {"a scripted match by the settings", &withoutExit, RulesAgainstTheDefaults()},
      {"a free match", nullptr, RulesAgainstTheDefaults()},
  };
  for (const auto& m : matches) {
    // The scene hands over the origin its match's options were built with.
    const KoikoiOptions options(&settings(), m.story);
    ASSERT_EQ(options.Rule().monthsToPlay, m.plays.monthsToPlay) << m.match;
    // The rules are locked in all three cases, so the second argument alone decides between the
    // default record and the settings.
    world.Open(false, options.FromScript());
    ExpectRuleMarks(world, m.plays, kGreyRadio, kGreyBase);
    SCOPED_TRACE(m.match);
    EXPECT_EQ(world.Menu().ShownRule().monthsToPlay, m.plays.monthsToPlay);
    // OK over the match writes the rules of the settings, not those shown.
    world.Click(600, 560);
    // An assertion that stops the test, because the next round opens a new overlay in the slot
    // this one must have left.
    ASSERT_TRUE(world.FadeOut());
    auto file = world.Config().FileSettings();
    // The telling case is the story's match: the screen showed 6 months, yet the file must still
    // hold the 12 from the settings.
    EXPECT_EQ(file->kkKaisen, 12);
    EXPECT_FALSE(file->kkb3Kou);
    EXPECT_EQ(file->kkiTukiHana, 2);
    EXPECT_FALSE(file->kkbKoiTe4Kuttuki);
  }
  // Before a match nothing of a story's holds: the settings are shown and edited.
  world.Open(true, true);
  // The story flag is true here too, but with editable rules it has no effect, so twelve months
  // are marked and not six.
  ExpectRuleMarks(world, RulesAgainstTheDefaults(), kRadio, kKoikoiBase);
}

TEST_F(KoikoiConfig, ADragFollowsThePointerAndLogsItsCapture) {
  world.Open(true);
  SystemMenuKoikoiConfig& menu = world.Menu();
  world.Config().World().TakeLog();
  // The press is at x 581, which is 37 into the slider. It takes the mouse capture, so later moves
  // reach the window wherever the pointer is.
  menu.OnMouseAction(VolumeX(20), 100, 1, false);
  EXPECT_TRUE(menu.IsDragging());
  EXPECT_TRUE(world.Config().Window().captured);
  menu.OnMouseAction(VolumeX(150), 110, 0, true);
  EXPECT_EQ(settings().GetVolumeBGM(), SettingsOverlayBase::PositionToPercent(150));
  // The volume is stored as a percentage, so the knob is placed by converting that back to a
  // position and may not land exactly on 150. The expected pixel is computed the same way; the 6
  // is half the knob's width.
  EXPECT_TRUE(Near(world.At(550 + SettingsOverlayBase::PercentToPosition(settings().GetVolumeBGM()) + 6, 109),
                   menus_test::kKnobColour));
  // Off the slider into the mute switch's row: the drag ends at the last point on it.
  menu.OnMouseAction(VolumeX(200), 80, 0, true);
  // The slider starts at y 92, so a pointer at y 80 has left it although x is still within its
  // width. Position 200 is not taken over: the volume stays where position 150 put it.
  EXPECT_FALSE(menu.IsDragging());
  EXPECT_FALSE(world.Config().Window().captured);
  EXPECT_EQ(settings().GetVolumeBGM(), SettingsOverlayBase::PositionToPercent(150));
  // The press logs just the capture. The move to x 711, y 110 is logged relative to the slider's
  // corner (544, 92) as (167, 18), and leaving the slider repeats that last point before the
  // capture is released.
  EXPECT_EQ(world.Config().World().TakeLog(),
            (Lines{"SetCapture()\n", "SystemMenuKoikoiConfig::mouseAction( 8 ) is called.\n", "(167,18)\n",
                   "SystemMenuKoikoiConfig::mouseAction( 8 ) is called.\n", "(167,18)\n",
                   "SystemMenuKoikoiConfig::releaseCapture() is called.\n"}));
  // The button comes up beside the slider; then a drag on the SE slider ended by its release.
  menu.OnMouseAction(VolumeX(200), 80, 0, false);
  // Position 214 is the right end of the slider and gives 100 percent. No move comes between press
  // and release, so the release itself must apply its position.
  menu.OnMouseAction(VolumeX(0), 230, 1, false);
  menu.OnMouseAction(VolumeX(214), 230, 0, false);
  EXPECT_EQ(settings().GetVolumeSE(), 100);
  EXPECT_FALSE(menu.IsDragging());
}

TEST_F(KoikoiConfig, EnterOrEscMidDragReleaseTheCaptureBeforeTheFadeOut) {
  for (const int key : {VK_RETURN, VK_ESCAPE}) {
    SystemMenuKoikoiConfig& menu = world.Open(true);
    menu.OnMouseAction(VolumeX(20), 100, 1, false);
    menu.OnMouseAction(VolumeX(150), 100, 0, true);
    // Makes sure the drag really holds the capture; otherwise the checks after the key would pass
    // without proving anything.
    ASSERT_TRUE(world.Config().Window().captured) << key;
    world.Config().World().TakeLog();
    EXPECT_TRUE(menu.OnKey(key, 0));
    EXPECT_EQ(menu.State(), SystemMenuOverlay::kFadingOut) << key;
    EXPECT_FALSE(menu.IsDragging()) << key;
    EXPECT_FALSE(world.Config().Window().captured) << key;
    const Lines log = world.Config().World().TakeLog();
    // Exactly one release: the key ends the drag once, and does not log a second release when it
    // starts the fade-out.
    EXPECT_EQ(std::count(log.begin(), log.end(), "SystemMenuKoikoiConfig::releaseCapture() is called.\n"), 1) << key;
    EXPECT_TRUE(world.FadeOut()) << key;
  }
}

TEST_F(KoikoiConfig, EachSoundTestPlaysItsClipOnceAtItsSliderVolumeWhateverTheMute) {
  // One row for each sound. The setters are pointers to members of the base class Parameters,
  // called on the settings object, so one loop body serves the three volumes and mutes.
  const struct {
    int y;  // the row of the test, its slider
    int clip;
    void (Parameters::*setVolume)(int);
    void (Parameters::*setMute)(bool);
  } tests[] = {
      {70, SettingsOverlayBase::kBgmClip, &Parameters::SetVolumeBGM, &Parameters::SetMuteBGM},
      {135, SettingsOverlayBase::kVoiceClip, &Parameters::SetVolumeVoice, &Parameters::SetMuteVoice},
      {200, SettingsOverlayBase::kSeClip, &Parameters::SetVolumeSE, &Parameters::SetMuteSE},
  };
  world.Open(true);
  for (const auto& t : tests) {
    // A clip that failed to load would be silent and make the volume comparisons below
    // meaningless, so the test stops here.
    ASSERT_TRUE(world.Menu().TestClip(t.clip).IsLoaded());
    (settings().*t.setMute)(true);
    (settings().*t.setVolume)(100);
    // The mute is already on at this point, and the sound test must be heard all the same.
    world.Click(680, t.y);
    const double loud = Rms(world.Config().World().Sound().Render(4410));
    EXPECT_GT(loud, 1000) << t.y;
    (settings().*t.setVolume)(30);
    world.Click(680, t.y);
    // The second click comes while the first, loud run still has most of its three seconds left.
    // The result below 0.8 of the loud level thus also shows that the loud run does not go on
    // sounding.
    const double quiet = Rms(world.Config().World().Sound().Render(4410));
    EXPECT_GT(quiet, 0) << t.y;
    EXPECT_LT(quiet, loud * 0.8) << t.y;
    // The clip is three seconds long and does not loop.
    world.Config().World().Sound().Render(44100 * 3);
    // Complete silence also matters to the next row, which must not pick up the remains of this
    // clip.
    EXPECT_EQ(Rms(world.Config().World().Sound().Render(4410)), 0) << t.y;
  }
}

TEST_F(KoikoiConfig, OkSavesThenTellsTheSceneOfTheSettingsAndTheSound) {
  world.Open(true);
  world.Click(100, 240);  // speed 2
  world.Click(720, 380);  // 6 months
  // A click on the voice slider at position 60; pressing and releasing on a slider is enough to
  // set its volume.
  world.Click(VolumeX(60), 160);
  // Drops the "opened" entry, so the comparison below covers exactly what OK tells the scene, in
  // order.
  world.Told().clear();
  world.Config().World().TakeLog();
  world.Click(600, 560);
  EXPECT_EQ(world.Told(), (Log{"PropertyChanged", "SoundPropertyChanged"}));
  // OK starts at (547, 541), so the click at (600, 560) is logged as the offset (53, 19).
  EXPECT_EQ(world.Config().World().TakeLog(),
            (Lines{"SystemMenuKoikoiConfig::mouseAction( 100 ) is called.\n", "(53,19)\n", "OK clicked\n"}));
  EXPECT_EQ(world.Menu().State(), SystemMenuOverlay::kFadingOut);
  // Read from disk through a separate settings object: the live settings would show the new values
  // even if OK had not saved them.
  auto file = world.Config().FileSettings();
  EXPECT_EQ(file->kkGameSpeed, 2);
  EXPECT_EQ(file->kkKaisen, 6);
  EXPECT_EQ(file->GetVolumeVoice(), SettingsOverlayBase::PositionToPercent(60));
  EXPECT_TRUE(world.FadeOut());
  // The scene hears "closed" at the end of the fade-out, after the two change notices that OK
  // itself sent.
  EXPECT_EQ(world.Told().back(), "closed");
}

TEST_F(KoikoiConfig, EnterIsOkEvenWithThePointerOnCancel) {
  world.Open(true);
  world.Click(300, 420);  // rain four-bright off
  world.Menu().OnMouseAction(700, 560, 0, true);
  // Checks that the pointer is seen as being on Cancel, whose highlight begins at (682, 547).
  // Without this the test could not show that Enter ignores the pointer.
  EXPECT_TRUE(Near(world.At(682 + 48, 549), menus_test::kCircleColour));
  world.Told().clear();
  world.Config().World().TakeLog();
  EXPECT_TRUE(world.Menu().OnKey(VK_RETURN, 0));
  EXPECT_EQ(world.Config().World().TakeLog().front(), "enter ... ok.\n");
  EXPECT_EQ(world.Told(), (Log{"PropertyChanged", "SoundPropertyChanged"}));
  EXPECT_FALSE(world.Config().FileSettings()->kkbAme4Kou);
  // A key the overlay has no use for is reported as not handled.
  EXPECT_FALSE(world.Menu().OnKey('A', 0));
}

TEST_F(KoikoiConfig, CancelEscAndTheRightButtonRestoreTheFileAndTellNoOne) {
  settings().kkKaisen = 6;
  settings().SetVolumeBGM(33);
  settings().Save();
  // Keeps the exact text of the file, so a rewrite that changes anything in it is noticed,
  // including settings not compared below.
  const std::string saved = ReadFile(world.Config().SettingsFile());
  // Each row has a way to leave and the line it should log; null means that the log is not checked
  // for that way.
  const struct {
    const char* way;
    void (*leave)(KoikoiConfigWorld&);
    const char* logged;
  } ways[] = {
      {"Cancel", [](KoikoiConfigWorld& w) { w.Click(700, 560); }, "Cancel clicked\n"},
      {"Esc", [](KoikoiConfigWorld& w) { EXPECT_TRUE(w.Menu().OnKey(VK_ESCAPE, 0)); }, "esc ... cancel.\n"},
      {"right button", [](KoikoiConfigWorld& w) { EXPECT_TRUE(w.Menu().OnCancel()); }, nullptr},
  };
  for (const auto& way : ways) {
    world.Open(true);
    world.Click(VolumeX(200), 100);
    world.Click(620, 380);  // 12 months
    world.Click(100, 150);  // speed 0
    world.Click(400, 60);   // full screen, pending
    // The edit has already reached the live settings. Leaving without OK must therefore actively
    // bring the saved values back, and the checks after the fade-out would mean nothing if the
    // click had missed.
    ASSERT_EQ(settings().kkKaisen, 12);
    world.Told().clear();
    world.Config().World().TakeLog();
    way.leave(world);
    const Lines log = world.Config().World().TakeLog();
    if (way.logged != nullptr) {
      EXPECT_NE(std::find(log.begin(), log.end(), way.logged), log.end()) << way.way;
    }
    EXPECT_TRUE(world.FadeOut()) << way.way;
    EXPECT_EQ(settings().kkKaisen, 6) << way.way;
    EXPECT_EQ(settings().kkGameSpeed, 1) << way.way;
    EXPECT_EQ(settings().GetVolumeBGM(), 33) << way.way;
    // No change notices at all: the scene learns of the closing and nothing else.
    EXPECT_EQ(world.Told(), (Log{"closed"})) << way.way;
    EXPECT_EQ(ReadFile(world.Config().SettingsFile()), saved) << way.way;
    EXPECT_FALSE(world.Config().Display().fullScreen) << way.way;
  }
}

TEST_F(KoikoiConfig, TheScreenModeChangesOnlyOnOkAndNotUnderAForcedFullScreen) {
  world.Open(true);
  world.Click(400, 60);
  EXPECT_TRUE(world.Menu().PendingFullScreen());
  EXPECT_TRUE(world.MarkAt(304, 46, menus_test::kCheckColour));
  // The click moved the mark and the pending choice, but the display must stay as it is until OK.
  EXPECT_FALSE(world.Config().Display().fullScreen);
  world.Click(600, 560);
  EXPECT_TRUE(world.Config().Display().fullScreen);
  EXPECT_TRUE(world.Config().FileSettings()->GetScreenMode());
  ASSERT_TRUE(world.FadeOut());

  // Set before the overlay opens. The destructor of ConfigWorld puts it back to false, so it does
  // not carry over into another test.
  forcedFullScreen = true;
  world.Open(false);
  EXPECT_TRUE(world.Menu().PendingFullScreen());
  world.Click(400, 110);
  EXPECT_TRUE(world.Menu().PendingFullScreen()) << "the window item cannot be chosen";
  // Counts the mode changes so far, one of which came from OK in the first half, so that the next
  // OK can be shown to add none.
  const size_t entered = world.Config().Display().entered.size();
  world.Click(600, 560);
  EXPECT_EQ(world.Config().Display().entered.size(), entered);
  EXPECT_EQ(world.Config().Display().leaveCount, 0);
}

TEST(KoikoiConfigPictures, MissingPicturesAndClipsLeaveThemBlankOrSilentAndTheOverlayWorksOn) {
  KoikoiConfigWorld world;
  // Deletes the files between building the world and opening the overlay. The `skip` argument of
  // ConfigWorld could not do this, as it leaves out a single file and does not know the card
  // game's pictures. The grey pictures are chosen because the locked form uses them.
  for (const char* name : {"koikoiConfigBaseGray.png", "radioCheckGray.png", "BGMtest.wav"})
    std::remove((world.Config().World().SystemFolder() + "/" + name).c_str());
  SystemMenuKoikoiConfig& menu = world.Open(false);
  // With no background the canvas is still empty, and its colour without alpha is 0.
  EXPECT_TRUE(Near(world.At(400, 5), 0));
  EXPECT_FALSE(menu.TestClip(SettingsOverlayBase::kBgmClip).IsLoaded());
  world.Click(680, 70);
  EXPECT_EQ(Rms(world.Config().World().Sound().Render(4410)), 0);
  // Neither a mark nor a background under the rules.
  ExpectRuleMarks(world, CKoikoiRule{}, 0, 0);
  world.Click(700, 560);
  EXPECT_TRUE(world.FadeOut());
}

TEST(KoikoiConfigLauncher, OpensTheRulesEditableAndComesBackToANewOpponentSelection) {
  KoikoiConfigWorld world;
  auto* launcher = new SceneKoikoiConfig();
  // Replaces the logging scene that ConfigWorld made. From here on Told() receives nothing, and
  // the launcher is the scene that SceneProc runs.
  delete currentScene;
  currentScene = launcher;
  EXPECT_TRUE(launcher->Init());
  // The launcher made this overlay itself, so the world's own pointer is still null and Menu,
  // Click and At cannot be used in this test.
  auto* menu = dynamic_cast<SystemMenuKoikoiConfig*>(systemMenu);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->RulesEditable());
  // A second Init while it is open makes no second overlay.
  EXPECT_TRUE(launcher->Init());
  EXPECT_EQ(systemMenu, menu);
  menu->Update();
  SetClock(SystemMenuClock, 64);
  menu->Update();
  // An edit in the live settings that Esc has to undo; the last check expects the saved 12 again.
  world.Settings().kkKaisen = 6;
  EXPECT_TRUE(menu->OnKey(VK_ESCAPE, 0));
  // Bounded to five passes, so an overlay that does not close fails at the assertion below instead
  // of looping for ever.
  for (int passes = 0; systemMenu != nullptr && passes < 5; ++passes) {
    SetClock(SystemMenuClock, 64);
    SceneProc();
    EXPECT_EQ(nextScene, nullptr) << "the successor waits for the pass after the overlay went";
  }
  ASSERT_EQ(systemMenu, nullptr);
  SceneProc();
  // The driver may already have made the successor the current scene during this pass, in which
  // case nextScene is null again; both places are looked at.
  Scene* successor = nextScene != nullptr ? nextScene : currentScene;
  EXPECT_NE(dynamic_cast<SceneKoikoiSelect*>(successor), nullptr);
  EXPECT_EQ(world.Settings().kkKaisen, 12);
}

TEST(KoikoiConfigLauncher, AnOverlayAlreadyOpenIsWaitedFor) {
  KoikoiConfigWorld world;
  // A locked overlay, opened by someone other than the launcher, already fills the driver's slot.
  SystemMenuKoikoiConfig& open = world.Open(false);
  auto* launcher = new SceneKoikoiConfig();
  delete currentScene;
  currentScene = launcher;
  EXPECT_TRUE(launcher->Init());
  EXPECT_EQ(systemMenu, &open);
  // Exec must neither replace the overlay nor set a successor while the slot is taken; the
  // launcher just stays the current scene.
  EXPECT_TRUE(launcher->Exec());
  EXPECT_EQ(nextScene, nullptr);
}

TEST(KoikoiConfigLauncher, TheCardGameOpensTheLockedFormThroughTheHook) {
  KoikoiConfigWorld world;
  // Settings unlike the default record, so that 6 months and three-bright on can come from nowhere
  // but the story's match flag passed below.
  SetRulesAgainstTheDefaults(world.Settings());
  world.Settings().Save();
  InstallMenuHooks();
  EXPECT_TRUE(OpenKoikoiConfigMenu(false, true));
  auto* menu = dynamic_cast<SystemMenuKoikoiConfig*>(systemMenu);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->RulesEditable());
  EXPECT_EQ(menu->ShownRule().monthsToPlay, 6);
  EXPECT_EQ(menu->ShownRule().threeBright, 1);
  // A second call with the overlay still open is refused, and the single "opened" entry confirms
  // that no other overlay was made.
  EXPECT_FALSE(OpenKoikoiConfigMenu(false, true));
  EXPECT_EQ(world.Told(), (Log{"opened"}));
  // The hooks are globals that the world's destructor does not touch, so they are cleared here to
  // keep them from reaching later tests in the same process.
  makeKoikoiConfigMenu = nullptr;
  makeConfigMenu = makeSaveMenu = makeLoadMenu = nullptr;
  makeMainMenuScene = makeStoryMenuScene = makeExtraMenuScene = nullptr;
}

}  // namespace
