/*
 * Runs the card game's settings page from tables: one ties hit rectangles to a settings field and
 * a value, others tie current values to mark positions. FindItem turns a point into an item
 * number; for an item of this overlay's own, mouseAction writes the value straight into the
 * settings object and redraws the item's group. A redraw wipes the group's area from the clean
 * copy and then blends the marks, so old marks need no tracking. Rule marks come from a rule
 * record built as a match builds it, speed and balloon marks from the settings themselves.
 */
#include "menus/overlays/SystemMenuKoikoiConfig.h"

#include "koikoi/rules/KoikoiOptions.h"
#include "menus/overlays/KoikoiConfigItem.h"
#include "platform/DebugOutput.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/stores/quillmoFDParameters.h"

namespace {

using Item = KoikoiConfigItem;
using Group = SystemMenuKoikoiConfig::Group;

constexpr SettingsOverlayBase::Layout kLayout{
    .name = "SystemMenuKoikoiConfig",
    .firstScreenItem = ItemNumber(Item::kFullScreen),
    .firstVolumeItem = ItemNumber(Item::kVolumeBGM),
    .ok = {547, 541, 651, 598},
    .cancel = {667, 541, 768, 597},
    .okHighlight = {562, 547},
    .cancelHighlight = {682, 547},
};

// The layout names just the first item of each shared range, so the numbers after it must follow
// without a gap: two screen items, then three items per clip with kTestSE as the last.
static_assert(ItemNumber(Item::kWindow) == kLayout.firstScreenItem + 1);
static_assert(ItemNumber(Item::kTestSE) == kLayout.firstVolumeItem + 3 * SettingsOverlayBase::kClipCount - 1);

// The item search looks at the upper groups above this line, at the rules below it.
constexpr int kRulesTop = 300;

// The area of each group of this overlay's own, redrawn as a whole: its
// rectangle from the clean copy, then its marks.
struct GroupArea {
  Group group;
  RECT rect;
};
// Each choice's hit rectangle must lie inside its group's area, because FindChoiceIn tests the
// area first. The upper areas end at 278 and the rule areas begin at 321, so kRulesTop separates
// them cleanly.
constexpr GroupArea kGroupAreas[] = {
    {Group::kSpeed, {10, 118, 270, 278}},
    {Group::kBalloons, {271, 153, 533, 278}},
    {Group::kLeftRules, {10, 321, 380, 581}},
    {Group::kRightRules, {381, 321, 795, 525}},
};

// The shared groups kScreenMode and kVolumes have no row here and get an empty rectangle. It is
// static so that the returned reference stays valid.
const RECT& AreaOf(Group group) {
  for (const GroupArea& a : kGroupAreas)
    if (a.group == group) return a.rect;
  static constexpr RECT kNowhere{0, 0, 0, 0};
  return kNowhere;
}

// The items of this overlay's own groups, in search order: each sets one
// setting to a value. The screen and volume items are the shared ones.
struct Choice {
  Item id;
  RECT hit;
  Group group;
  // Exactly one of number and flag is set in a row: mouseAction tests number and, when it is null,
  // writes through flag without a further test.
  int quillmoFDParameters::*number;  // or
  bool quillmoFDParameters::*flag;
  // For a flag row this is 1 or 0, turned back into a bool when it is stored.
  int value;
};
using P = quillmoFDParameters;
constexpr Choice kChoices[] = {
    {Item::kSpeedQuarter, {34, 142, 185, 176}, Group::kSpeed, &P::kkGameSpeed, nullptr,
     SpeedNumber(KoikoiGameSpeed::kQuarter)},
    {Item::kSpeedHalf, {34, 179, 185, 219}, Group::kSpeed, &P::kkGameSpeed, nullptr,
     SpeedNumber(KoikoiGameSpeed::kHalf)},
    {Item::kSpeedFull, {34, 224, 185, 260}, Group::kSpeed, &P::kkGameSpeed, nullptr,
     SpeedNumber(KoikoiGameSpeed::kFull)},
    {Item::kBalloonsOn, {291, 184, 404, 219}, Group::kBalloons, nullptr, &P::kkSerifu, true},
    {Item::kBalloonsOff, {291, 225, 404, 261}, Group::kBalloons, nullptr, &P::kkSerifu, false},
    {Item::kThreeBrightOn, {170, 359, 249, 392}, Group::kLeftRules, nullptr, &P::kkb3Kou, true},
    {Item::kThreeBrightOff, {256, 359, 345, 392}, Group::kLeftRules, nullptr, &P::kkb3Kou, false},
    {Item::kRainFourBrightOn, {170, 410, 248, 442}, Group::kLeftRules, nullptr, &P::kkbAme4Kou, true},
    {Item::kRainFourBrightOff, {258, 410, 345, 442}, Group::kLeftRules, nullptr, &P::kkbAme4Kou, false},
    {Item::kSakeCup0, {146, 471, 214, 504}, Group::kLeftRules, &P::kkiTukiHana, nullptr, 0},
    {Item::kSakeCup1, {217, 471, 287, 504}, Group::kLeftRules, &P::kkiTukiHana, nullptr, 1},
    {Item::kSakeCup2, {291, 471, 365, 504}, Group::kLeftRules, &P::kkiTukiHana, nullptr, 2},
    {Item::kHandYakuOn, {170, 526, 247, 555}, Group::kLeftRules, nullptr, &P::kkbKoiTe4Kuttuki, true},
    {Item::kHandYakuOff, {259, 526, 338, 555}, Group::kLeftRules, nullptr, &P::kkbKoiTe4Kuttuki, false},
    {Item::kTwelveMonths, {607, 363, 689, 393}, Group::kRightRules, &P::kkKaisen, nullptr, 12},
    {Item::kSixMonths, {697, 363, 778, 393}, Group::kRightRules, &P::kkKaisen, nullptr, 6},
    {Item::kDoubleOver7On, {607, 414, 689, 446}, Group::kRightRules, nullptr, &P::kKbOver7_2Bai, true},
    {Item::kDoubleOver7Off, {697, 414, 778, 446}, Group::kRightRules, nullptr, &P::kKbOver7_2Bai, false},
    {Item::kDoubleAfterKoikoiOn, {607, 468, 689, 496}, Group::kRightRules, nullptr, &P::kkbKoiBaiKaesi, true},
    {Item::kDoubleAfterKoikoiOff, {697, 468, 778, 496}, Group::kRightRules, nullptr, &P::kkbKoiBaiKaesi, false},
};

// The check mark of game speed 0, 1, 2 and of the balloons on and off.
constexpr POINT kSpeedMarks[3] = {{48, 135}, {48, 176}, {49, 219}};
constexpr POINT kBalloonMarks[2] = {{305, 179}, {305, 220}};

// The rule mark drawn when a field of the rules shown holds the value.
struct RuleMark {
  Group group;
  int32_t CKoikoiRule::*field;
  int32_t value;
  POINT at;
};
// Each field is compared on its own, so a group shows one mark per field. With monthsToPlay at 12
// the mark goes to (616, 369); a value without a row gets no mark.
constexpr RuleMark kRuleMarks[] = {
    {Group::kLeftRules, &CKoikoiRule::threeBright, 1, {176, 368}},
    {Group::kLeftRules, &CKoikoiRule::threeBright, 0, {267, 367}},
    {Group::kLeftRules, &CKoikoiRule::rainFourBright, 1, {176, 419}},
    {Group::kLeftRules, &CKoikoiRule::rainFourBright, 0, {267, 419}},
    {Group::kLeftRules, &CKoikoiRule::sakeCupMode, 0, {152, 480}},
    {Group::kLeftRules, &CKoikoiRule::sakeCupMode, 1, {225, 480}},
    {Group::kLeftRules, &CKoikoiRule::sakeCupMode, 2, {297, 480}},
    {Group::kLeftRules, &CKoikoiRule::handYaku, 1, {176, 533}},
    {Group::kLeftRules, &CKoikoiRule::handYaku, 0, {267, 533}},
    {Group::kRightRules, &CKoikoiRule::monthsToPlay, 12, {616, 369}},
    {Group::kRightRules, &CKoikoiRule::monthsToPlay, 6, {707, 369}},
    {Group::kRightRules, &CKoikoiRule::doubleOver7, 1, {616, 421}},
    {Group::kRightRules, &CKoikoiRule::doubleOver7, 0, {706, 421}},
    {Group::kRightRules, &CKoikoiRule::doubleAfterKoikoi, 1, {616, 473}},
    {Group::kRightRules, &CKoikoiRule::doubleAfterKoikoi, 0, {707, 473}},
};


// The card-game keys are fields of the program's own settings object.
quillmoFDParameters* Settings() { return dynamic_cast<quillmoFDParameters*>(parameters); }

// Null for an item without a row, such as a volume item or a button; mouseAction then changes
// nothing.
const Choice* FindChoice(Item item) {
  for (const Choice& c : kChoices)
    if (c.id == item) return &c;
  return nullptr;
}

// Returns 0 on a miss and leaves offset as it was. offset may be null when the caller does not
// need it.
int FindChoiceIn(Group group, int x, int y, POINT* offset) {
  if (!AreaOf(group).Contains(x, y)) return 0;
  for (const Choice& c : kChoices) {
    if (c.group != group || !c.hit.Contains(x, y)) continue;
    // For (180, 480) in the left rules the hit is kSakeCup0, whose corner is (146, 471), so the
    // offset is (34, 9).
    if (offset != nullptr) *offset = POINT{x - c.hit.left, y - c.hit.top};
    return ItemNumber(c.id);
  }
  return 0;
}

bool IsRuleGroup(Group group) { return group == Group::kLeftRules || group == Group::kRightRules; }

}  // namespace

// The tests below take any nonzero number as a hit, so no item may be numbered 0. Above the line
// the search ends with the volumes and never tries the buttons, which start at y 541. With locked
// rules only the buttons are left to find below it.
int SystemMenuKoikoiConfig::FindItem(int x, int y, bool screenModeChoosable, bool rulesEditable, POINT* offset) {
  if (y < kRulesTop) {
    if (const int item = FindChoiceIn(Group::kSpeed, x, y, offset)) return item;
    if (const int item = FindChoiceIn(Group::kBalloons, x, y, offset)) return item;
    if (screenModeChoosable)
      if (const int item = FindScreenModeItem(kLayout, x, y, offset)) return item;
    return FindVolumeItem(kLayout, x, y, offset);
  }
  if (rulesEditable) {
    if (const int item = FindChoiceIn(Group::kLeftRules, x, y, offset)) return item;
    if (const int item = FindChoiceIn(Group::kRightRules, x, y, offset)) return item;
  }
  return FindButton(kLayout, x, y, offset);
}

// storyMatch counts only in the locked form; an editable form shows the rules of the settings even
// if the caller passes true. The order of the body matters: BuildCanvas takes the clean copy that
// every group redraw restores from, and the settings must be loaded before Draw reads them for the
// marks.
SystemMenuKoikoiConfig::SystemMenuKoikoiConfig(bool rulesEditable, bool storyMatch)
    : SettingsOverlayBase(kLayout), rulesEditable_(rulesEditable), storyMatch_(!rulesEditable && storyMatch) {
  background_.Load(ArchiveId::kSystem, rulesEditable_ ? "koikoiConfigBase.png" : "koikoiConfigBaseGray.png", false);
  LoadMark(ruleMark_, rulesEditable_ ? "radioCheck.png" : "radioCheckGray.png");
  BuildCanvas(background_);
  AddLayer();
  LoadSettings();
  Draw();
}

// Called here because background_ and ruleMark_ are already destroyed by the time a base class
// destructor runs.
SystemMenuKoikoiConfig::~SystemMenuKoikoiConfig() { Leave(); }

bool SystemMenuKoikoiConfig::Save() { return parameters != nullptr && parameters->Save(); }

// Built anew on each call, so a rule just changed by mouseAction shows at the next redraw of its
// group.
CKoikoiRule SystemMenuKoikoiConfig::ShownRule() const {
  // Built as the match builds its own, so that the two cannot disagree.
  return KoikoiOptions(Settings(), storyMatch_).Rule();
}

// A forced full screen takes the window and full screen items out of the search.
int SystemMenuKoikoiConfig::ItemAt(int x, int y, POINT* offset) const {
  return FindItem(x, y, !forcedFullScreen, rulesEditable_, offset);
}

void SystemMenuKoikoiConfig::Draw() {
  for (Group group : {Group::kSpeed, Group::kBalloons, Group::kScreenMode, Group::kVolumes, Group::kLeftRules,
                      Group::kRightRules})
    DrawGroup(group);
  DrawButtons();
}

void SystemMenuKoikoiConfig::DrawGroup(Group group) {
  switch (group) {
    case Group::kSpeed:
      DrawSpeedGroup();
      break;
    case Group::kBalloons:
      DrawBalloonGroup();
      break;
    case Group::kScreenMode:
      DrawScreenModeGroup();
      break;
    case Group::kVolumes:
      DrawVolumeGroup();
      break;
    case Group::kLeftRules:
    case Group::kRightRules:
      DrawRuleGroup(group);
      break;
  }
}

void SystemMenuKoikoiConfig::DrawSpeedGroup() {
  RestoreRegion(&AreaOf(Group::kSpeed));
  quillmoFDParameters* settings = Settings();
  // Without a settings object the area has still been wiped, and the group simply shows no mark.
  if (settings == nullptr) return;
  // A speed the card game does not know is put right where it shows, to the
  // speed the match plays it at.
  settings->kkGameSpeed = SpeedNumber(KoikoiOptions::GameSpeed(settings));
  // The correction above must come first: kSpeedMarks has three entries, and a stored number
  // outside 0 to 2 would read past them. Drawing therefore can change the settings object, not
  // only the canvas.
  const POINT at = kSpeedMarks[settings->kkGameSpeed];
  DrawMark(checkmark_, at.x, at.y);
}

void SystemMenuKoikoiConfig::DrawBalloonGroup() {
  RestoreRegion(&AreaOf(Group::kBalloons));
  const quillmoFDParameters* settings = Settings();
  if (settings == nullptr) return;
  // Entry 0 is the mark for balloons on, entry 1 the mark for balloons off.
  const POINT at = kBalloonMarks[settings->kkSerifu ? 0 : 1];
  DrawMark(checkmark_, at.x, at.y);
}

// The record is fetched once per redraw, so all marks of the group show the same state of the
// rules.
void SystemMenuKoikoiConfig::DrawRuleGroup(Group group) {
  RestoreRegion(&AreaOf(group));
  const CKoikoiRule rule = ShownRule();
  for (const RuleMark& m : kRuleMarks)
    if (m.group == group && rule.*m.field == m.value) DrawMark(ruleMark_, m.at.x, m.at.y);
}

// Only logs; what Enter and Esc do, and whether the key counts as taken, is left to the base
// class.
bool SystemMenuKoikoiConfig::OpenKey(int virtualKey, LPARAM keyData) {
  if (virtualKey == VK_RETURN) DebugPrintf("enter ... ok.\n");
  if (virtualKey == VK_ESCAPE) DebugPrintf("esc ... cancel.\n");
  return SettingsOverlayBase::OpenKey(virtualKey, keyData);
}

void SystemMenuKoikoiConfig::setCapture() {
  DebugPrintf("SetCapture()\n");
  SettingsOverlayBase::setCapture();
}

void SystemMenuKoikoiConfig::releaseCapture() {
  DebugPrintf("SystemMenuKoikoiConfig::releaseCapture() is called.\n");
  SettingsOverlayBase::releaseCapture();
}

void SystemMenuKoikoiConfig::mouseAction(int item) {
  DebugPrintf("SystemMenuKoikoiConfig::mouseAction( %d ) is called.\n", item);
  DebugPrintf("(%d,%d)\n", ItemOffset().x, ItemOffset().y);
  if (item == ItemNumber(Item::kOk)) DebugPrintf("OK clicked\n");
  if (item == ItemNumber(Item::kCancel)) DebugPrintf("Cancel clicked\n");
  // Shared items go first, since they have no row in kChoices and would otherwise be ignored
  // below.
  if (PerformSharedItem(item)) return;
  const Choice* choice = FindChoice(KoikoiConfigItemOf(item));
  quillmoFDParameters* settings = Settings();
  if (choice == nullptr || settings == nullptr) return;
  // The locked form never finds a rule item; nothing else may set one either.
  if (!rulesEditable_ && IsRuleGroup(choice->group)) return;
  if (choice->number != nullptr) {
    settings->*choice->number = choice->value;
  } else {
    settings->*choice->flag = choice->value != 0;
  }
  // The whole group is redrawn because the mark of the former choice must vanish too. Clicking
  // kBalloonsOff sets kkSerifu to false, wipes the balloon area and puts the single mark at (305,
  // 220).
  DrawGroup(choice->group);
}
