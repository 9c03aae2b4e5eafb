/*
 * Builds a settings page on the shared base, adding message speeds, the font, the play mode,
 * on/off switches and voices, driven by tables of hit areas, accessors and marks. FindItem turns a
 * point into an item, mouseAction changes the setting behind it, and DrawGroup repaints the group
 * that holds it. Items the base knows are found, performed and drawn there, under numbers that
 * kLayout fixes. A newly picked font is held in fontIndex_ and fontChosen_ until StoreFont writes
 * it, unlike the speeds and switches, which go into the settings object at once.
 */
#include "menus/overlays/SystemMenuConfig.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "menus/overlays/ConfigItem.h"
#include "platform/SjisText.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/display/LayerList.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/stores/Parameters.h"
#include "runtime/text/FontList.h"
#include "runtime/text/StoryFont.h"

namespace {

// The pointer's x on a speed slider counts from this offset on.
constexpr int kSpeedSliderStart = 16;

constexpr SettingsOverlayBase::Layout kLayout{
    .name = "SystemMenuConfig",
    .firstScreenItem = ItemNumber(ConfigItem::kFullScreen),
    .firstVolumeItem = ItemNumber(ConfigItem::kVolumeBGM),
    .ok = {558, 543, 661, 588},
    .cancel = {672, 543, 781, 588},
    .okHighlight = {561, 547},
    .cancelHighlight = {680, 547},
};

// The base numbers these items by arithmetic: window is the first screen item plus 1, and the
// volume items run from offset 0 to 3 * 3 - 1 = 8. The enum must also keep the base's order in
// between, which these checks do not test.
static_assert(ItemNumber(ConfigItem::kWindow) == kLayout.firstScreenItem + 1);
static_assert(ItemNumber(ConfigItem::kTestSE) == kLayout.firstVolumeItem + 3 * SettingsOverlayBase::kClipCount - 1);

using Group = SystemMenuConfig::Group;

struct Item {
  ConfigItem id;
  RECT hit;
  Group group;
};

// Area groups: the part of the canvas each redraw restores. D (the screen
// mode) and H (the volumes) are the shared groups, whose areas
// SettingsOverlayBase keeps.
struct GroupArea {
  Group group;
  RECT rect;
};
// The areas do not overlap, so restoring one leaves its neighbours untouched. kButtons has no row
// here; Draw paints the buttons separately.
constexpr GroupArea kGroupAreas[] = {
    {Group::kA, {14, 33, 265, 302}},
    {Group::kB, {14, 327, 265, 489}},
    {Group::kC, {14, 513, 265, 582}},
    {Group::kD, SettingsOverlayBase::kScreenModeGroup},
    {Group::kE, {277, 161, 527, 358}},
    {Group::kF, {277, 385, 527, 489}},
    {Group::kG, {277, 513, 527, 582}},
    {Group::kH, SettingsOverlayBase::kVolumeGroup},
    {Group::kI, {539, 303, 789, 522}},
};

const RECT& AreaOf(Group group) {
  for (const GroupArea& a : kGroupAreas)
    if (a.group == group) return a.rect;
  static constexpr RECT kNowhere{0, 0, 0, 0};
  return kNowhere;
}

// Edges of the six rows of voice switches, one more than there are rows. Switch 8 is in the second
// column at row 2, counted from 0, and so takes y 387 to 424.
constexpr int kBandTops[7] = {320, 354, 387, 424, 458, 490, 522};

// In search order within each group of this overlay's own.
constexpr Item kItems[] = {
    {ConfigItem::kSpeedTBR, {18, 87, 262, 123}, Group::kA},
    {ConfigItem::kSpeedRead, {18, 123, 262, 191}, Group::kA},
    {ConfigItem::kSpeedAutoPlay, {18, 227, 262, 262}, Group::kA},
    {ConfigItem::kPreviousFont, {215, 409, 242, 437}, Group::kB},
    {ConfigItem::kNextFont, {215, 445, 242, 471}, Group::kB},
    {ConfigItem::kPlayModeOn, {40, 542, 131, 572}, Group::kC},
    {ConfigItem::kPlayModeOff, {147, 542, 237, 572}, Group::kC},
    {ConfigItem::kScreenEffect, {298, 185, 515, 218}, Group::kE},
    {ConfigItem::kAnimation, {298, 228, 515, 259}, Group::kE},
    {ConfigItem::kShadow, {298, 271, 515, 306}, Group::kE},
    {ConfigItem::kSkipShowing, {298, 317, 515, 349}, Group::kE},
    {ConfigItem::kBacklogVoicePlayback, {298, 407, 515, 443}, Group::kF},
    {ConfigItem::kStopVoiceAtNext, {298, 453, 515, 485}, Group::kF},
    {ConfigItem::kProgressInBackground, {298, 542, 515, 576}, Group::kG},
    {VoiceSwitch(0), {552, kBandTops[0], 665, kBandTops[1]}, Group::kI},
    {VoiceSwitch(1), {552, kBandTops[1], 665, kBandTops[2]}, Group::kI},
    {VoiceSwitch(2), {552, kBandTops[2], 665, kBandTops[3]}, Group::kI},
    {VoiceSwitch(3), {552, kBandTops[3], 665, kBandTops[4]}, Group::kI},
    {VoiceSwitch(4), {552, kBandTops[4], 665, kBandTops[5]}, Group::kI},
    {VoiceSwitch(5), {552, kBandTops[5], 665, kBandTops[6]}, Group::kI},
    {VoiceSwitch(6), {665, kBandTops[0], 782, kBandTops[1]}, Group::kI},
    {VoiceSwitch(7), {665, kBandTops[1], 782, kBandTops[2]}, Group::kI},
    {VoiceSwitch(8), {665, kBandTops[2], 782, kBandTops[3]}, Group::kI},
    {VoiceSwitch(9), {665, kBandTops[3], 782, kBandTops[4]}, Group::kI},
    {VoiceSwitch(10), {665, kBandTops[4], 782, kBandTops[5]}, Group::kI},
    {VoiceSwitch(11), {665, kBandTops[5], 782, kBandTops[6]}, Group::kI},
};

// The groups searched in each band of x, in order.
constexpr Group kLeftBand[] = {Group::kA, Group::kB, Group::kC};
constexpr Group kMiddleBand[] = {Group::kD, Group::kE, Group::kF, Group::kG};
constexpr Group kRightBand[] = {Group::kH, Group::kI, Group::kButtons};

// The on/off settings behind the switches, with their items and check marks.
struct Switch {
  ConfigItem item;
  bool (Parameters::*get)() const;
  void (Parameters::*set)(bool);
  POINT mark;
};
// An item here also needs a row in kItems: DrawGroup asks GroupOf where a mark belongs, and
// without a group it would not be drawn. The same goes for kSpeedSliders.
constexpr Switch kSwitches[] = {
    {ConfigItem::kScreenEffect, &Parameters::GetScreenEffect, &Parameters::SetScreenEffect, {304, 180}},
    {ConfigItem::kAnimation, &Parameters::GetAnimation, &Parameters::SetAnimation, {304, 220}},
    {ConfigItem::kShadow, &Parameters::GetShadow, &Parameters::SetShadow, {304, 265}},
    {ConfigItem::kSkipShowing, &Parameters::GetSkipShowing, &Parameters::SetSkipShowing, {304, 313}},
    {ConfigItem::kBacklogVoicePlayback, &Parameters::GetBacklogVoicePlayback, &Parameters::SetBacklogVoicePlayback,
     {304, 405}},
    {ConfigItem::kStopVoiceAtNext, &Parameters::GetStopVoiceAtNext, &Parameters::SetStopVoiceAtNext, {304, 447}},
    {ConfigItem::kProgressInBackground, &Parameters::GetProgressInBackground, &Parameters::SetProgressInBackground,
     {304, 536}},
};

struct Slider {
  ConfigItem item;
  int (Parameters::*get)() const;
  void (Parameters::*set)(int);
  POINT knob; // knob at (knob.x + position, knob.y)
};
constexpr Slider kSpeedSliders[] = {
    {ConfigItem::kSpeedTBR, &Parameters::GetMessageSpeedTBR, &Parameters::SetMessageSpeedTBR, {26, 94}},
    {ConfigItem::kSpeedRead, &Parameters::GetMessageSpeedRead, &Parameters::SetMessageSpeedRead, {26, 164}},
    {ConfigItem::kSpeedAutoPlay, &Parameters::GetMessageSpeedAutoPlay, &Parameters::SetMessageSpeedAutoPlay, {26, 238}},
};

// The voice switches' codes in the order of their items.
constexpr const char* kVoiceCodes[12] = {"yu", "ng", "yz", "ak", "ao", "as", "ks", "ck", "mz", "md", "sh", "ot"};
// Two columns of six, filled downwards: code 8 has its mark at x index 8 / 6 = 1 and y index 8 % 6
// = 2, which is (677, 379).
constexpr int kVoiceMarkY[6] = {312, 346, 379, 416, 450, 482};
constexpr int kVoiceMarkX[2] = {562, 677};

constexpr POINT kPlayModeMarks[2] = {{47, 536}, {158, 536}};

constexpr RECT kFontNameArea{24, 350, 256, 398};
// The face name is one line of its field: at this size, or smaller down to
// the smallest, or cut with an ellipsis at the smallest.
constexpr int kFontNameSize = 24;
constexpr int kSmallestFontNameSize = 16;
constexpr const char* kEllipsis = "…";
constexpr RECT kSampleArea{32, 410, 210, 474};


// Null for a volume slider, which belongs to the base.
const Slider* FindSpeedSlider(ConfigItem item) {
  for (const Slider& s : kSpeedSliders)
    if (s.item == item) return &s;
  return nullptr;
}
const Switch* FindSwitch(ConfigItem item) {
  for (const Switch& s : kSwitches)
    if (s.item == item) return &s;
  return nullptr;
}
// Empty for the shared items, which kItems does not list; the base redraws their groups itself.
std::optional<Group> GroupOf(ConfigItem item) {
  for (const Item& i : kItems)
    if (i.id == item) return i.group;
  return std::nullopt;
}

}  // namespace

// Picks the band by x, then tries that band's groups in order and stops at the first hit. For
// (300, 200) group D misses, E contains the point and kScreenEffect is hit with offset (2, 15). On
// a miss the offset is left as it was.
ConfigItem SystemMenuConfig::FindItem(int x, int y, bool screenModeChoosable, POINT* offset) {
  auto searchGroup = [&](Group group) -> ConfigItem {
    if (group == Group::kButtons) return ConfigItemOf(FindButton(kLayout, x, y, offset));
    if (group == Group::kD)
      return screenModeChoosable ? ConfigItemOf(FindScreenModeItem(kLayout, x, y, offset)) : ConfigItem::kNone;
    if (group == Group::kH) return ConfigItemOf(FindVolumeItem(kLayout, x, y, offset));
    if (!AreaOf(group).Contains(x, y)) return ConfigItem::kNone;
    for (const Item& item : kItems) {
      if (item.group != group || !item.hit.Contains(x, y)) continue;
      if (offset != nullptr) *offset = POINT{x - item.hit.left, y - item.hit.top};
      return item.id;
    }
    return ConfigItem::kNone;
  };
  auto searchBand = [&](const Group* groups, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (const ConfigItem found = searchGroup(groups[i]); found != ConfigItem::kNone) return found;
    }
    return ConfigItem::kNone;
  };
  if (x < 277) return searchBand(kLeftBand, std::size(kLeftBand));
  if (x < 539) return searchBand(kMiddleBand, std::size(kMiddleBand));
  return searchBand(kRightBand, std::size(kRightBand));
}

int SystemMenuConfig::ItemAt(int x, int y, POINT* offset) const {
  // While full screen is forced the mode items cannot be found, in line with Accept, which then
  // leaves the mode alone.
  return ItemNumber(FindItem(x, y, !forcedFullScreen, offset));
}

// Adds the speed sliders, so that PressStarted begins a drag on them too.
bool SystemMenuConfig::IsSlider(int item) const {
  return FindSpeedSlider(ConfigItemOf(item)) != nullptr || SettingsOverlayBase::IsSlider(item);
}

SystemMenuConfig::SystemMenuConfig() : SettingsOverlayBase(kLayout) {
  background_.Load(ArchiveId::kSystem, "configBase.png", false);
  BuildCanvas(background_);
  AddLayer();

  // The drawers are given the canvas and the layer, so both are set up before them.
  fontNameDrawer_.SetFontSize(kFontNameSize, 0);
  fontNameDrawer_.SetImages(&canvas_, nullptr, false);
  fontNameDrawer_.SetLayer(layerList, &layer_, &kFontNameArea);
  sampleDrawer_.SetFontSize(StoryFont::kSize, StoryFont::kRubySize);
  sampleDrawer_.SetImages(&canvas_, nullptr, false);
  sampleDrawer_.SetLayer(layerList, &layer_, &kSampleArea);

  LoadSettings();
  Draw();
}

// Called here because the base destructor runs after this class's own members, the text drawers
// among them, are gone.
SystemMenuConfig::~SystemMenuConfig() { Leave(); }

// Finds the face to show in steps: the stored name's place in the list, else the place of the face
// drawn for it, else no index and a bare name in unlistedFace_. A font stepped to but not saved is
// forgotten.
void SystemMenuConfig::LoadSettings() {
  if (parameters == nullptr) return;
  SettingsOverlayBase::LoadSettings();
  fontChosen_ = false;
  fontIndex_ = -1;
  const std::string& stored = parameters->GetFontName();
  if (fontList != nullptr) fontIndex_ = fontList->IndexOf(stored);
  if (fontIndex_ >= 0) return;
  const std::string drawn = FontList::FaceDrawnFor(stored);
  if (fontList != nullptr && !drawn.empty()) fontIndex_ = fontList->IndexOf(drawn);
  // With nothing to draw it, the stored name is all there is to show.
  unlistedFace_ = drawn.empty() ? stored : drawn;
}

std::string SystemMenuConfig::ShownFace() const {
  if (fontIndex_ >= 0 && fontList != nullptr) return fontList->GetName(fontIndex_);
  return unlistedFace_;
}

// The name is written just when the user has stepped to a font. Otherwise pressing OK would
// replace a stored name that is not in the list with the face shown in its place.
bool SystemMenuConfig::StoreFont() {
  if (parameters == nullptr) return false;
  if (fontChosen_) parameters->SetFontName(ShownFace());
  return parameters->Save();
}

void SystemMenuConfig::Draw() {
  for (const GroupArea& a : kGroupAreas) DrawGroup(a.group);
  DrawButtons();
}

// B, D and H have painters of their own. The rest share this one, which restores the background
// and then picks the sliders and switches whose items GroupOf places in the group.
void SystemMenuConfig::DrawGroup(Group group) {
  if (group == Group::kB) {
    DrawFontGroup();
    return;
  }
  if (group == Group::kD) {
    DrawScreenModeGroup();
    return;
  }
  if (group == Group::kH) {
    DrawVolumeGroup();
    return;
  }
  RestoreRegion(&AreaOf(group));
  if (parameters == nullptr) return;
  const Parameters& p = *parameters;
  for (const Slider& s : kSpeedSliders) {
    if (GroupOf(s.item) == group) DrawMark(knob_, s.knob.x + PercentToPosition((p.*s.get)()), s.knob.y);
  }
  for (const Switch& s : kSwitches) {
    if (GroupOf(s.item) == group && (p.*s.get)()) DrawMark(checkmark_, s.mark.x, s.mark.y);
  }
  if (group == Group::kC) {
    const POINT at = kPlayModeMarks[p.GetPlayMode() ? 0 : 1];
    DrawMark(checkmark_, at.x, at.y);
  } else if (group == Group::kI) {
    for (size_t i = 0; i < std::size(kVoiceCodes); ++i) {
      if (p.GetVoiceEnabled(kVoiceCodes[i])) DrawMark(checkmark_, kVoiceMarkX[i / 6], kVoiceMarkY[i % 6]);
    }
  }
}

void SystemMenuConfig::DrawFontGroup() {
  // The name and the sample both lie inside B's area, so this wipes them together and both are
  // drawn again.
  RestoreRegion(&AreaOf(Group::kB));
  const std::string face = ShownFace();
  DrawFontName(face);
  sampleDrawer_.SetFontName(face.c_str(), nullptr);
  sampleDrawer_.Home();
  sampleDrawer_.SetText(kSampleText);
  sampleDrawer_.Print(true, false, nullptr, false);
}

// Tries sizes 24 down to 16 against the field's 232 pixels. The drawer measures at the size it was
// last given, so the size is set before each measurement and starts again from 24 for a new name.
void SystemMenuConfig::DrawFontName(const std::string& face) {
  const int room = kFontNameArea.right - kFontNameArea.left;
  std::string shown = face;
  int size = kFontNameSize;
  fontNameDrawer_.SetFontSize(size, 0);
  while (fontNameDrawer_.PlainLineWidth(shown) > room && size > kSmallestFontNameSize)
    fontNameDrawer_.SetFontSize(--size, 0);
  if (fontNameDrawer_.PlainLineWidth(shown) > room) {
    // Whole characters come off the end until the rest and the ellipsis fit.
    std::vector<size_t> starts;
    for (size_t i = 0; i < face.size(); i += platform::IsSjisLeadByte(static_cast<uint8_t>(face[i])) ? 2 : 1)
      starts.push_back(i);
    // For three two-byte characters starts holds 0, 2 and 4, so the tries keep 4 bytes, then 2,
    // then none. An emptied list ends the loop with the ellipsis alone.
    do {
      shown = face.substr(0, starts.back()) + kEllipsis;
      starts.pop_back();
    } while (!starts.empty() && fontNameDrawer_.PlainLineWidth(shown) > room);
  }
  // A smaller name sits in the middle of the line a full-size one takes.
  fontNameDrawer_.SetPen(kFontNameArea.left, kFontNameArea.top + (kFontNameSize - size) / 2);
  fontNameDrawer_.DrawPlainLine(shown);
}

// Performs one item and repaints its group. The base gets the number first; what it does not take
// is looked up in this overlay's own tables.
void SystemMenuConfig::mouseAction(int number) {
  if (PerformSharedItem(number)) return;
  if (parameters == nullptr) return;
  const ConfigItem item = ConfigItemOf(number);
  Parameters& p = *parameters;
  // An offset of 123 is position 123 - 16 = 107, and so the value 50.
  if (const Slider* s = FindSpeedSlider(item)) {
    (p.*s->set)(SliderValue(kSpeedSliderStart));
  } else if (const Switch* s = FindSwitch(item)) {
    (p.*s->set)(!(p.*s->get)());
  } else if (StepsFont(item)) {
    const int count = fontList != nullptr ? fontList->Count() : 0;
    // Also keeps the remainder below from dividing by 0.
    if (count == 0) return;  // nothing to step through
    if (fontIndex_ < 0) {
      // From a face not listed: next is the first, previous the last.
      fontIndex_ = item == ConfigItem::kPreviousFont ? count - 1 : 0;
    } else {
      // Adding count - 1 steps back without a negative remainder: with 5 fonts, index 0 goes to (0
      // + 4) % 5 = 4.
      fontIndex_ = (fontIndex_ + (item == ConfigItem::kPreviousFont ? count - 1 : 1)) % count;
    }
    fontChosen_ = true;
  } else if (ChoosesPlayMode(item)) {
    p.SetPlayMode(item == ConfigItem::kPlayModeOn);
  } else if (IsVoiceSwitch(item)) {
    const char* code = kVoiceCodes[VoiceSwitchIndex(item)];
    p.SetVoiceEnabled(code, !p.GetVoiceEnabled(code));
  } else {
    return;
  }
  // The whole group is repainted, since the old knob or mark must be wiped as well.
  if (const std::optional<Group> group = GroupOf(item)) DrawGroup(*group);
}
