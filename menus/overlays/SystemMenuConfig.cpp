#include "menus/overlays/SystemMenuConfig.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/MainWindow.h"
#include "runtime/display/ScreenMode.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/image/CPNG.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/stores/Parameters.h"
#include "runtime/text/FontList.h"

namespace {

constexpr int kSystemArchive = 4;
constexpr const char* kSaveFailed = "設定を保存できませんでした。\n変更はこの起動の間だけ有効です。";

// The pointer's x on a slider item counts from this offset on.
constexpr int kSpeedSliderStart = 16;
constexpr int kVolumeSliderStart = 17;

struct Item {
  int id;
  RECT hit;
  int group;  // -1: OK and Cancel, outside every group
};

// Area groups: the part of the canvas each redraw restores.
constexpr RECT kGroupRects[] = {
    {14, 33, 265, 302},  {14, 327, 265, 489},  {14, 513, 265, 582},  {277, 33, 527, 134},  {277, 161, 527, 358},
    {277, 385, 527, 489}, {277, 513, 527, 582}, {539, 33, 789, 273}, {539, 303, 789, 522},
};

constexpr int kBandTops[7] = {320, 354, 387, 424, 458, 490, 522};

// In search order within each group.
constexpr Item kItems[] = {
    {1, {18, 87, 262, 123}, 0},     {2, {18, 123, 262, 191}, 0},     {3, {18, 227, 262, 262}, 0},
    {4, {215, 409, 242, 437}, 1},   {5, {215, 445, 242, 471}, 1},    {6, {40, 542, 131, 572}, 2},
    {7, {147, 542, 237, 572}, 2},   {8, {298, 50, 515, 86}, 3},      {9, {298, 94, 515, 125}, 3},
    {10, {298, 185, 515, 218}, 4},  {11, {298, 228, 515, 259}, 4},   {12, {298, 271, 515, 306}, 4},
    {13, {298, 317, 515, 349}, 4},  {14, {298, 407, 515, 443}, 5},   {15, {298, 453, 515, 485}, 5},
    {16, {298, 542, 515, 576}, 6},  {17, {544, 92, 787, 124}, 7},    {18, {544, 154, 787, 186}, 7},
    {19, {544, 216, 787, 247}, 7},  {20, {711, 66, 772, 87}, 7},     {21, {711, 128, 772, 149}, 7},
    {22, {711, 194, 772, 215}, 7},  {23, {667, 66, 705, 87}, 7},     {24, {667, 128, 705, 149}, 7},
    {25, {667, 194, 705, 215}, 7},
    {26, {552, kBandTops[0], 665, kBandTops[1]}, 8}, {27, {552, kBandTops[1], 665, kBandTops[2]}, 8},
    {28, {552, kBandTops[2], 665, kBandTops[3]}, 8}, {29, {552, kBandTops[3], 665, kBandTops[4]}, 8},
    {30, {552, kBandTops[4], 665, kBandTops[5]}, 8}, {31, {552, kBandTops[5], 665, kBandTops[6]}, 8},
    {32, {665, kBandTops[0], 782, kBandTops[1]}, 8}, {33, {665, kBandTops[1], 782, kBandTops[2]}, 8},
    {34, {665, kBandTops[2], 782, kBandTops[3]}, 8}, {35, {665, kBandTops[3], 782, kBandTops[4]}, 8},
    {36, {665, kBandTops[4], 782, kBandTops[5]}, 8}, {37, {665, kBandTops[5], 782, kBandTops[6]}, 8},
    {SystemMenuConfig::kOk, {558, 543, 661, 588}, -1},
    {SystemMenuConfig::kCancel, {672, 543, 781, 588}, -1},
};

// The groups searched in each band of x, in order.
constexpr int kLeftBand[] = {0, 1, 2};
constexpr int kMiddleBand[] = {3, 4, 5, 6};
constexpr int kRightBand[] = {7, 8, -1};

// The on/off settings behind the switches, with their items and check marks.
struct Switch {
  int item;
  bool (Parameters::*get)() const;
  void (Parameters::*set)(bool);
  POINT mark;
};
constexpr Switch kSwitches[] = {
    {10, &Parameters::GetScreenEffect, &Parameters::SetScreenEffect, {304, 180}},
    {11, &Parameters::GetAnimation, &Parameters::SetAnimation, {304, 220}},
    {12, &Parameters::GetShadow, &Parameters::SetShadow, {304, 265}},
    {13, &Parameters::GetSkipShowing, &Parameters::SetSkipShowing, {304, 313}},
    {14, &Parameters::GetBacklogVoicePlayback, &Parameters::SetBacklogVoicePlayback, {304, 405}},
    {15, &Parameters::GetStopVoiceAtNext, &Parameters::SetStopVoiceAtNext, {304, 447}},
    {16, &Parameters::GetProgressInBackground, &Parameters::SetProgressInBackground, {304, 536}},
    {20, &Parameters::GetMuteBGM, &Parameters::SetMuteBGM, {715, 64}},
    {21, &Parameters::GetMuteVoice, &Parameters::SetMuteVoice, {715, 123}},
    {22, &Parameters::GetMuteSE, &Parameters::SetMuteSE, {715, 187}},
};

struct Slider {
  int item;
  int (Parameters::*get)() const;
  void (Parameters::*set)(int);
  int start;  // offset x of position 0
  POINT knob; // knob at (knob.x + position, knob.y)
};
constexpr Slider kSliders[] = {
    {1, &Parameters::GetMessageSpeedTBR, &Parameters::SetMessageSpeedTBR, kSpeedSliderStart, {26, 94}},
    {2, &Parameters::GetMessageSpeedRead, &Parameters::SetMessageSpeedRead, kSpeedSliderStart, {26, 164}},
    {3, &Parameters::GetMessageSpeedAutoPlay, &Parameters::SetMessageSpeedAutoPlay, kSpeedSliderStart, {26, 238}},
    {17, &Parameters::GetVolumeBGM, &Parameters::SetVolumeBGM, kVolumeSliderStart, {550, 99}},
    {18, &Parameters::GetVolumeVoice, &Parameters::SetVolumeVoice, kVolumeSliderStart, {550, 160}},
    {19, &Parameters::GetVolumeSE, &Parameters::SetVolumeSE, kVolumeSliderStart, {550, 222}},
};
// The test clip of each volume slider, index into the clips.
constexpr const char* kClipNames[3] = {"BGMtest.wav", "VOICEtest.wav", "SEtest.wav"};

// Voice switches: items 26..31 the left column, 32..37 the right, top to bottom.
constexpr const char* kVoiceCodes[12] = {"yu", "ng", "yz", "ak", "ao", "as", "ks", "ck", "mz", "md", "sh", "ot"};
constexpr int kVoiceMarkY[6] = {312, 346, 379, 416, 450, 482};
constexpr int kVoiceMarkX[2] = {562, 677};
constexpr int kFirstVoiceItem = 26;

constexpr POINT kPlayModeMarks[2] = {{47, 536}, {158, 536}};
constexpr POINT kScreenModeMarks[2] = {{304, 46}, {304, 88}};
constexpr POINT kOkHighlight{561, 547};
constexpr POINT kCancelHighlight{680, 547};

constexpr RECT kFontNameArea{24, 350, 256, 398};
constexpr RECT kSampleArea{32, 410, 210, 474};

bool Inside(const RECT& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

const Slider* FindSlider(int item) {
  for (const Slider& s : kSliders)
    if (s.item == item) return &s;
  return nullptr;
}
const Switch* FindSwitch(int item) {
  for (const Switch& s : kSwitches)
    if (s.item == item) return &s;
  return nullptr;
}
int GroupOf(int item) {
  for (const Item& i : kItems)
    if (i.id == item) return i.group;
  return -1;
}
int ClipOf(int sliderOrTestItem) {
  if (sliderOrTestItem >= 17 && sliderOrTestItem <= 19) return sliderOrTestItem - 17;
  if (sliderOrTestItem >= 23 && sliderOrTestItem <= 25) return sliderOrTestItem - 23;
  return -1;
}

bool ScreenModeChoosable() { return !forcedFullScreen; }

void LoadMark(CImage& image, const char* name) {
  // A missing mark draws nothing rather than a blank picture's worth of blending.
  if (!image.Load(kSystemArchive, name, true)) image.Release();
}

}  // namespace

int SystemMenuConfig::PositionToPercent(int position) {
  return std::clamp(position, 0, kSliderPositions - 1) * 100 / (kSliderPositions - 1);
}

int SystemMenuConfig::PercentToPosition(int value) {
  return std::clamp(value * (kSliderPositions - 1) / 100, 0, kSliderPositions - 1);
}

int SystemMenuConfig::FindItem(int x, int y, bool screenModeChoosable, POINT* offset) {
  auto searchGroup = [&](int group) -> int {
    if (group >= 0 && !Inside(kGroupRects[group], x, y)) return 0;
    for (const Item& item : kItems) {
      if (item.group != group || !Inside(item.hit, x, y)) continue;
      if (offset != nullptr) *offset = POINT{x - item.hit.left, y - item.hit.top};
      return item.id;
    }
    return 0;
  };
  auto searchBand = [&](const int* groups, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (groups[i] == kD && !screenModeChoosable) continue;
      if (const int found = searchGroup(groups[i])) return found;
    }
    return 0;
  };
  if (x < 277) return searchBand(kLeftBand, std::size(kLeftBand));
  if (x < 539) return searchBand(kMiddleBand, std::size(kMiddleBand));
  return searchBand(kRightBand, std::size(kRightBand));
}

SystemMenuConfig::SystemMenuConfig() {
  background_.Load(kSystemArchive, "configBase.png", false);
  LoadMark(knob_, "knob.png");
  LoadMark(checkmark_, "checkmark.png");
  LoadMark(checkmarkSmall_, "checkmark_small.png");
  LoadMark(circle_, "circle.png");
  DataSource* system = archiveLookup != nullptr ? archiveLookup(kSystemArchive) : nullptr;
  for (size_t i = 0; i < clips_.size(); ++i) {
    clips_[i].SetDevice(soundDevice);
    if (!clips_[i].Load(system, kClipNames[i])) DebugPrintf("SystemMenuConfig : %s not loaded.\n", kClipNames[i]);
  }
  BuildCanvas(background_);
  AddLayer();

  fontNameDrawer_.SetFontSize(24, 0);
  fontNameDrawer_.SetImages(&canvas_, nullptr, false);
  fontNameDrawer_.SetLayer(layerList, &layer_, &kFontNameArea);
  sampleDrawer_.SetFontSize(22, 10);
  sampleDrawer_.SetImages(&canvas_, nullptr, false);
  sampleDrawer_.SetLayer(layerList, &layer_, &kSampleArea);

  LoadSettings();
  Draw();
}

SystemMenuConfig::~SystemMenuConfig() {
  if (dragging_ && mainWindow != nullptr) mainWindow->SetCapture(false);
  LeaveScene();
  for (WaveSound& clip : clips_) clip.Release();
}

void SystemMenuConfig::LoadSettings() {
  if (parameters == nullptr) return;
  parameters->Load();
  pendingFullScreen_ = parameters->GetScreenMode();
  fontIndex_ = 0;
  if (fontList == nullptr) return;
  fontIndex_ = fontList->IndexOf(parameters->GetFontName());
  if (fontIndex_ < 0) fontIndex_ = fontList->IndexOf(kDefaultFace);
  if (fontIndex_ < 0) fontIndex_ = 0;
}

std::string SystemMenuConfig::ShownFace() const {
  // With no font installed there is nothing to choose: the stored name stays.
  if (fontList == nullptr || fontList->Count() == 0) return parameters != nullptr ? parameters->GetFontName() : "";
  return fontList->GetName(fontIndex_);
}

bool SystemMenuConfig::StoreFont() {
  if (parameters == nullptr) return false;
  parameters->SetFontName(ShownFace());
  return parameters->Save();
}

void SystemMenuConfig::Draw() {
  for (int group = kA; group < kGroupCount; ++group) DrawGroup(group);
  ShowHighlight(kOk, false);
  ShowHighlight(kCancel, false);
}

void SystemMenuConfig::DrawGroup(int group) {
  if (group == kB) {
    DrawFontGroup();
    return;
  }
  RestoreRegion(&kGroupRects[group]);
  if (parameters == nullptr) return;
  const Parameters& p = *parameters;
  for (const Slider& s : kSliders) {
    if (GroupOf(s.item) == group) DrawMark(knob_, s.knob.x + PercentToPosition((p.*s.get)()), s.knob.y);
  }
  for (const Switch& s : kSwitches) {
    if (GroupOf(s.item) == group && (p.*s.get)()) DrawMark(s.item >= 20 ? checkmarkSmall_ : checkmark_, s.mark.x, s.mark.y);
  }
  if (group == kC) {
    const POINT at = kPlayModeMarks[p.GetPlayMode() ? 0 : 1];
    DrawMark(checkmark_, at.x, at.y);
  } else if (group == kD) {
    const POINT at = kScreenModeMarks[pendingFullScreen_ ? 0 : 1];
    DrawMark(checkmark_, at.x, at.y);
  } else if (group == kI) {
    for (int i = 0; i < 12; ++i) {
      if (p.GetVoiceEnabled(kVoiceCodes[i])) DrawMark(checkmark_, kVoiceMarkX[i / 6], kVoiceMarkY[i % 6]);
    }
  }
}

void SystemMenuConfig::DrawFontGroup() {
  RestoreRegion(&kGroupRects[kB]);
  const std::string face = ShownFace();
  fontNameDrawer_.Home();
  fontNameDrawer_.SetText(face);
  fontNameDrawer_.Print(true, false, nullptr, false);
  sampleDrawer_.SetFontName(face.c_str(), nullptr);
  sampleDrawer_.Home();
  sampleDrawer_.SetText(kSampleText);
  sampleDrawer_.Print(true, false, nullptr, false);
}

void SystemMenuConfig::ShowHighlight(int item, bool on) {
  const POINT at = item == kOk ? kOkHighlight : kCancelHighlight;
  const RECT r{at.x, at.y, at.x + circle_.Width(), at.y + circle_.Height()};
  if (r.right > r.left) RestoreRegion(&r);
  if (on) DrawMark(circle_, at.x, at.y);
}

bool SystemMenuConfig::OpenMouseAction(int x, int y, int button, bool moved) {
  POINT offset{0, 0};
  const int item = FindItem(x, y, ScreenModeChoosable(), &offset);
  if (item == hovered_) {
    if (dragging_) {
      offset_ = offset;
      mouseAction(item);
      if (button == 0 && !moved) {
        EndDrag();
        // The release ended the drag: it is not a release still to come.
        lastPress_ = 0;
      }
      return true;
    }
  } else {
    if (dragging_) {
      // Off the slider: its value stays that of the last point on it.
      mouseAction(hovered_);
      EndDrag();
      return true;
    }
    if (hovered_ == kOk || hovered_ == kCancel) ShowHighlight(hovered_, false);
    if (item == kOk || item == kCancel) ShowHighlight(item, true);
  }
  offset_ = offset;
  return ClickRule(item, button);
}

void SystemMenuConfig::PressStarted(int item) {
  if (FindSlider(item) == nullptr) return;
  if (mainWindow != nullptr) mainWindow->SetCapture(true);
  dragging_ = true;
}

void SystemMenuConfig::EndDrag() {
  if (mainWindow != nullptr) mainWindow->SetCapture(false);
  dragging_ = false;
}

bool SystemMenuConfig::OpenKey(int virtualKey, LPARAM) {
  if (virtualKey == VK_RETURN) {
    mouseAction(kOk);
    return true;
  }
  if (virtualKey == VK_ESCAPE) {
    mouseAction(kCancel);
    return true;
  }
  return false;
}

void SystemMenuConfig::mouseAction(int item) {
  if (item == kOk) {
    Accept();
    return;
  }
  if (item == kCancel) {
    Cancel();
    return;
  }
  if (parameters == nullptr) return;
  Parameters& p = *parameters;
  if (const Slider* s = FindSlider(item)) {
    (p.*s->set)(PositionToPercent(offset_.x - s->start));
    const int clip = ClipOf(item);
    // A playing test follows the knob.
    if (clip >= 0) clips_[clip].SetVolume((p.*s->get)());
  } else if (const Switch* s = FindSwitch(item)) {
    (p.*s->set)(!(p.*s->get)());
  } else if (item == 4 || item == 5) {
    const int count = fontList != nullptr ? fontList->Count() : 0;
    if (count == 0) return;  // nothing to step through
    fontIndex_ = (fontIndex_ + (item == 4 ? count - 1 : 1)) % count;
  } else if (item == 6 || item == 7) {
    p.SetPlayMode(item == 6);
  } else if (item == 8 || item == 9) {
    pendingFullScreen_ = item == 8;
  } else if (item >= 23 && item <= 25) {
    // The tests play whatever the mute switches say.
    const int clip = ClipOf(item);
    clips_[clip].Play(false, (p.*kSliders[3 + clip].get)());
    return;
  } else if (item >= kFirstVoiceItem && item < kFirstVoiceItem + 12) {
    const char* code = kVoiceCodes[item - kFirstVoiceItem];
    p.SetVoiceEnabled(code, !p.GetVoiceEnabled(code));
  } else {
    return;
  }
  const int group = GroupOf(item);
  if (group >= 0) DrawGroup(group);
}

void SystemMenuConfig::Accept() {
  Close();
  if (parameters == nullptr) return;
  bool saved = true;
  if (!forcedFullScreen && pendingFullScreen_ != parameters->GetScreenMode()) {
    bool inEffect = pendingFullScreen_;
    // A refused switch leaves the mode that shows, and that is what is stored.
    if (screenModeObject != nullptr && !screenModeObject->SetFullScreen(pendingFullScreen_))
      inEffect = !pendingFullScreen_;
    saved = parameters->SetScreenMode(inEffect) && saved;
  }
  saved = StoreFont() && saved;
  if (!saved) ReportSaveFailure();
  if (currentScene != nullptr) {
    currentScene->PropertyChanged();
    currentScene->SoundPropertyChanged();
  }
}

void SystemMenuConfig::Cancel() {
  LoadSettings();
  Close();
}

void SystemMenuConfig::ReportSaveFailure() {
  DebugPrintf("SystemMenuConfig : sysparams.txt could not be written.\n");
  platform::Platform* p = platform::Current();
  if (p != nullptr && p->dialogs) p->dialogs->MessageBox(kSaveFailed, windowTitle, MB_OK | MB_ICONWARNING);
}
