#include "menus/overlays/SystemMenuKoikoiConfig.h"

#include "koikoi/rules/KoikoiOptions.h"
#include "platform/DebugOutput.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/stores/quillmoFDParameters.h"

namespace {

constexpr SettingsOverlayBase::Layout kLayout{
    .name = "SystemMenuKoikoiConfig",
    .firstScreenItem = 6,
    .firstVolumeItem = 8,
    .ok = {547, 541, 651, 598},
    .cancel = {667, 541, 768, 597},
    .okHighlight = {562, 547},
    .cancelHighlight = {682, 547},
};

// The item search looks at the upper groups above this line, at the rules below it.
constexpr int kRulesTop = 300;

// The area groups, each redrawn as a whole: its rectangle from the clean copy, then its marks.
enum Group { kNoGroup, kSpeedGroup, kBalloonGroup, kScreenGroup, kVolumeGroup, kLeftRules, kRightRules };
constexpr RECT kGroupRects[] = {
    {0, 0, 0, 0}, {10, 118, 270, 278}, {271, 153, 533, 278}, {277, 33, 527, 134},
    {539, 33, 789, 273}, {10, 321, 380, 581}, {381, 321, 795, 525},
};

// The items of this overlay's own groups, in search order: each sets one
// setting to a value. The screen and volume items are the shared ones.
struct Choice {
  int id;
  RECT hit;
  int group;
  int quillmoFDParameters::*number;  // or
  bool quillmoFDParameters::*flag;
  int value;
};
using P = quillmoFDParameters;
constexpr Choice kChoices[] = {
    {1, {34, 142, 185, 176}, kSpeedGroup, &P::kkGameSpeed, nullptr, 0},
    {2, {34, 179, 185, 219}, kSpeedGroup, &P::kkGameSpeed, nullptr, 1},
    {3, {34, 224, 185, 260}, kSpeedGroup, &P::kkGameSpeed, nullptr, 2},
    {4, {291, 184, 404, 219}, kBalloonGroup, nullptr, &P::kkSerifu, true},
    {5, {291, 225, 404, 261}, kBalloonGroup, nullptr, &P::kkSerifu, false},
    {17, {170, 359, 249, 392}, kLeftRules, nullptr, &P::kkb3Kou, true},
    {18, {256, 359, 345, 392}, kLeftRules, nullptr, &P::kkb3Kou, false},
    {19, {170, 410, 248, 442}, kLeftRules, nullptr, &P::kkbAme4Kou, true},
    {20, {258, 410, 345, 442}, kLeftRules, nullptr, &P::kkbAme4Kou, false},
    {21, {146, 471, 214, 504}, kLeftRules, &P::kkiTukiHana, nullptr, 0},
    {22, {217, 471, 287, 504}, kLeftRules, &P::kkiTukiHana, nullptr, 1},
    {23, {291, 471, 365, 504}, kLeftRules, &P::kkiTukiHana, nullptr, 2},
    {24, {170, 526, 247, 555}, kLeftRules, nullptr, &P::kkbKoiTe4Kuttuki, true},
    {25, {259, 526, 338, 555}, kLeftRules, nullptr, &P::kkbKoiTe4Kuttuki, false},
    {26, {607, 363, 689, 393}, kRightRules, &P::kkKaisen, nullptr, 12},
    {27, {697, 363, 778, 393}, kRightRules, &P::kkKaisen, nullptr, 6},
    {28, {607, 414, 689, 446}, kRightRules, nullptr, &P::kKbOver7_2Bai, true},
    {29, {697, 414, 778, 446}, kRightRules, nullptr, &P::kKbOver7_2Bai, false},
    {30, {607, 468, 689, 496}, kRightRules, nullptr, &P::kkbKoiBaiKaesi, true},
    {31, {697, 468, 778, 496}, kRightRules, nullptr, &P::kkbKoiBaiKaesi, false},
};

// The check mark of game speed 0, 1, 2 and of the balloons on and off.
constexpr POINT kSpeedMarks[3] = {{48, 135}, {48, 176}, {49, 219}};
constexpr POINT kBalloonMarks[2] = {{305, 179}, {305, 220}};

// The rule mark drawn when a field of the rules shown holds the value.
struct RuleMark {
  int group;
  int32_t CKoikoiRule::*field;
  int32_t value;
  POINT at;
};
constexpr RuleMark kRuleMarks[] = {
    {kLeftRules, &CKoikoiRule::threeBright, 1, {176, 368}},
    {kLeftRules, &CKoikoiRule::threeBright, 0, {267, 367}},
    {kLeftRules, &CKoikoiRule::rainFourBright, 1, {176, 419}},
    {kLeftRules, &CKoikoiRule::rainFourBright, 0, {267, 419}},
    {kLeftRules, &CKoikoiRule::sakeCupMode, 0, {152, 480}},
    {kLeftRules, &CKoikoiRule::sakeCupMode, 1, {225, 480}},
    {kLeftRules, &CKoikoiRule::sakeCupMode, 2, {297, 480}},
    {kLeftRules, &CKoikoiRule::handYaku, 1, {176, 533}},
    {kLeftRules, &CKoikoiRule::handYaku, 0, {267, 533}},
    {kRightRules, &CKoikoiRule::monthsToPlay, 12, {616, 369}},
    {kRightRules, &CKoikoiRule::monthsToPlay, 6, {707, 369}},
    {kRightRules, &CKoikoiRule::doubleOver7, 1, {616, 421}},
    {kRightRules, &CKoikoiRule::doubleOver7, 0, {706, 421}},
    {kRightRules, &CKoikoiRule::doubleAfterKoikoi, 1, {616, 473}},
    {kRightRules, &CKoikoiRule::doubleAfterKoikoi, 0, {707, 473}},
};

bool Inside(const RECT& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

// The card-game keys are fields of the program's own settings object.
quillmoFDParameters* Settings() { return dynamic_cast<quillmoFDParameters*>(parameters); }

const Choice* FindChoice(int item) {
  for (const Choice& c : kChoices)
    if (c.id == item) return &c;
  return nullptr;
}

int FindChoiceIn(int group, int x, int y, POINT* offset) {
  if (!Inside(kGroupRects[group], x, y)) return 0;
  for (const Choice& c : kChoices) {
    if (c.group != group || !Inside(c.hit, x, y)) continue;
    if (offset != nullptr) *offset = POINT{x - c.hit.left, y - c.hit.top};
    return c.id;
  }
  return 0;
}

}  // namespace

int SystemMenuKoikoiConfig::FindItem(int x, int y, bool screenModeChoosable, bool rulesEditable, POINT* offset) {
  if (y < kRulesTop) {
    if (const int item = FindChoiceIn(kSpeedGroup, x, y, offset)) return item;
    if (const int item = FindChoiceIn(kBalloonGroup, x, y, offset)) return item;
    if (screenModeChoosable)
      if (const int item = FindScreenModeItem(kLayout, x, y, offset)) return item;
    return FindVolumeItem(kLayout, x, y, offset);
  }
  if (rulesEditable) {
    if (const int item = FindChoiceIn(kLeftRules, x, y, offset)) return item;
    if (const int item = FindChoiceIn(kRightRules, x, y, offset)) return item;
  }
  return FindButton(kLayout, x, y, offset);
}

SystemMenuKoikoiConfig::SystemMenuKoikoiConfig(bool rulesEditable, bool storyMatch)
    : SettingsOverlayBase(kLayout), rulesEditable_(rulesEditable), storyMatch_(!rulesEditable && storyMatch) {
  background_.Load(ArchiveId::kSystem, rulesEditable_ ? "koikoiConfigBase.png" : "koikoiConfigBaseGray.png", false);
  LoadMark(ruleMark_, rulesEditable_ ? "radioCheck.png" : "radioCheckGray.png");
  BuildCanvas(background_);
  AddLayer();
  LoadSettings();
  Draw();
}

SystemMenuKoikoiConfig::~SystemMenuKoikoiConfig() { Leave(); }

bool SystemMenuKoikoiConfig::Save() { return parameters != nullptr && parameters->Save(); }

CKoikoiRule SystemMenuKoikoiConfig::ShownRule() const {
  // Built as the match builds its own, so that the two cannot disagree.
  return KoikoiOptions(Settings(), storyMatch_).Rule();
}

int SystemMenuKoikoiConfig::ItemAt(int x, int y, POINT* offset) const {
  return FindItem(x, y, !forcedFullScreen, rulesEditable_, offset);
}

void SystemMenuKoikoiConfig::Draw() {
  for (int group = kSpeedGroup; group <= kRightRules; ++group) DrawGroup(group);
  DrawButtons();
}

void SystemMenuKoikoiConfig::DrawGroup(int group) {
  switch (group) {
    case kSpeedGroup:
      DrawSpeedGroup();
      break;
    case kBalloonGroup:
      DrawBalloonGroup();
      break;
    case kScreenGroup:
      DrawScreenModeGroup();
      break;
    case kVolumeGroup:
      DrawVolumeGroup();
      break;
    case kLeftRules:
    case kRightRules:
      DrawRuleGroup(group);
      break;
  }
}

void SystemMenuKoikoiConfig::DrawSpeedGroup() {
  RestoreRegion(&kGroupRects[kSpeedGroup]);
  quillmoFDParameters* settings = Settings();
  if (settings == nullptr) return;
  // A speed the card game does not know is put right where it shows, to the
  // speed the match plays it at.
  settings->kkGameSpeed = KoikoiOptions::GameSpeed(settings);
  const POINT at = kSpeedMarks[settings->kkGameSpeed];
  DrawMark(checkmark_, at.x, at.y);
}

void SystemMenuKoikoiConfig::DrawBalloonGroup() {
  RestoreRegion(&kGroupRects[kBalloonGroup]);
  const quillmoFDParameters* settings = Settings();
  if (settings == nullptr) return;
  const POINT at = kBalloonMarks[settings->kkSerifu ? 0 : 1];
  DrawMark(checkmark_, at.x, at.y);
}

void SystemMenuKoikoiConfig::DrawRuleGroup(int group) {
  RestoreRegion(&kGroupRects[group]);
  const CKoikoiRule rule = ShownRule();
  for (const RuleMark& m : kRuleMarks)
    if (m.group == group && rule.*m.field == m.value) DrawMark(ruleMark_, m.at.x, m.at.y);
}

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
  if (item == kOk) DebugPrintf("OK clicked\n");
  if (item == kCancel) DebugPrintf("Cancel clicked\n");
  if (PerformSharedItem(item)) return;
  const Choice* choice = FindChoice(item);
  quillmoFDParameters* settings = Settings();
  if (choice == nullptr || settings == nullptr) return;
  // The locked form never finds a rule item; nothing else may set one either.
  if (!rulesEditable_ && (choice->group == kLeftRules || choice->group == kRightRules)) return;
  if (choice->number != nullptr) {
    settings->*choice->number = choice->value;
  } else {
    settings->*choice->flag = choice->value != 0;
  }
  DrawGroup(choice->group);
}
