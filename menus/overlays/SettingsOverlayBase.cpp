/*
 * Runs the parts that settings overlays have in common, on a numbering the derived overlay
 * supplies through its Layout. Pointer events arrive in OpenMouseAction, which finds the item
 * through ItemAt, keeps the pointer's offset in offset_ and either feeds a running drag or passes
 * the event to ClickRule. The derived mouseAction hands shared items to PerformSharedItem, which
 * changes the setting and redraws its group. The screen mode waits in pendingFullScreen_ until
 * Accept applies it, while volumes and mutes change at once. LoadSettings drops unsaved changes by
 * reading the file again.
 */
#include "menus/overlays/SettingsOverlayBase.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/display/MainWindow.h"
#include "runtime/display/ScreenMode.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/image/CPNG.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/stores/Parameters.h"

namespace {

constexpr int kOk = ButtonNumber(SettingsButton::kOk);
constexpr int kCancel = ButtonNumber(SettingsButton::kCancel);

constexpr const char* kSaveFailed = "設定を保存できませんでした。\n変更はこの起動の間だけ有効です。";


// Window or full screen.
constexpr RECT kScreenModeItems[2] = {{298, 50, 515, 86}, {298, 94, 515, 125}};
constexpr POINT kScreenModeMarks[2] = {{304, 46}, {304, 88}};

// One row of the volume group per test clip, top to bottom.
struct VolumeRow {
  int (Parameters::*volume)() const;
  void (Parameters::*setVolume)(int);
  bool (Parameters::*muted)() const;
  void (Parameters::*setMuted)(bool);
  RECT slider, mute, test;
  POINT knob;  // knob at (knob.x + position, knob.y)
  POINT muteMark;
  const char* clip;
};
// Rows stand in the order of Clip, since a row's index also picks its clip in clips_ and its item
// number.
constexpr VolumeRow kVolumeRows[SettingsOverlayBase::kClipCount] = {
    {&Parameters::GetVolumeBGM, &Parameters::SetVolumeBGM, &Parameters::GetMuteBGM, &Parameters::SetMuteBGM,
     {544, 92, 787, 124}, {711, 66, 772, 87}, {667, 66, 705, 87}, {550, 99}, {715, 64}, "BGMtest.wav"},
    {&Parameters::GetVolumeVoice, &Parameters::SetVolumeVoice, &Parameters::GetMuteVoice, &Parameters::SetMuteVoice,
     {544, 154, 787, 186}, {711, 128, 772, 149}, {667, 128, 705, 149}, {550, 160}, {715, 123}, "VOICEtest.wav"},
    {&Parameters::GetVolumeSE, &Parameters::SetVolumeSE, &Parameters::GetMuteSE, &Parameters::SetMuteSE,
     {544, 216, 787, 247}, {711, 194, 772, 215}, {667, 194, 705, 215}, {550, 222}, {715, 187}, "SEtest.wav"},
};
// The volume items after the first: three sliders, three mutes, three tests.
enum VolumeKind { kSliderKind, kMuteKind, kTestKind };

}  // namespace

int SettingsOverlayBase::PositionToPercent(int position) {
  // Truncates: position 107 gives 10700 / 214 = 50, and 106 gives 49. Positions beyond the ends
  // count as the ends, so 225 gives 100.
  return std::clamp(position, 0, kSliderPositions - 1) * 100 / (kSliderPositions - 1);
}

int SettingsOverlayBase::PercentToPosition(int value) {
  // Truncates as well, so a value may read back one lower: 33 gives position 70, which reads as
  // 32. Drawing the knob does not write the value, so redraws cause no drift.
  return std::clamp(value * (kSliderPositions - 1) / 100, 0, kSliderPositions - 1);
}

void SettingsOverlayBase::LoadMark(CImage& image, const char* name) {
  // A missing mark draws nothing rather than a blank picture's worth of blending.
  if (!image.Load(ArchiveId::kSystem, name, true)) image.Release();
}

// Keeps a reference to the layout, not a copy, so the layout must outlive the overlay.
SettingsOverlayBase::SettingsOverlayBase(const Layout& layout) : layout_(layout) {
  LoadMark(knob_, "knob.png");
  LoadMark(checkmark_, "checkmark.png");
  LoadMark(checkmarkSmall_, "checkmark_small.png");
  LoadMark(circle_, "circle.png");
  DataSource* system = LookUpArchive(ArchiveId::kSystem);
  for (size_t i = 0; i < clips_.size(); ++i) {
    clips_[i].SetDevice(soundDevice);
    if (!clips_[i].Load(system, kVolumeRows[i].clip)) DebugPrintf("%s : %s not loaded.\n", layout_.name, kVolumeRows[i].clip);
  }
}

SettingsOverlayBase::~SettingsOverlayBase() {
  Leave();
  for (WaveSound& clip : clips_) clip.Release();
}

void SettingsOverlayBase::Leave() {
  // Goes to the window directly, so no override of releaseCapture runs here. With the flag
  // cleared, a second call, such as the base destructor's after a derived one, does not release
  // the capture again.
  if (dragging_ && mainWindow != nullptr) mainWindow->SetCapture(false);
  dragging_ = false;
  LeaveScene();
}

void SettingsOverlayBase::LoadSettings() {
  if (parameters == nullptr) return;
  parameters->Load();
  pendingFullScreen_ = parameters->GetScreenMode();
}

int SettingsOverlayBase::FindScreenModeItem(const Layout& layout, int x, int y, POINT* offset) {
  if (!kScreenModeGroup.Contains(x, y)) return 0;
  for (int i = 0; i < 2; ++i) {
    if (!kScreenModeItems[i].Contains(x, y)) continue;
    if (offset != nullptr) *offset = POINT{x - kScreenModeItems[i].left, y - kScreenModeItems[i].top};
    return layout.firstScreenItem + i;
  }
  return 0;
}

int SettingsOverlayBase::FindVolumeItem(const Layout& layout, int x, int y, POINT* offset) {
  if (!kVolumeGroup.Contains(x, y)) return 0;
  // Kind first, then row: the point (720, 130) lies in the voice mute, kind 1 and row 1, so the
  // item is firstVolumeItem + 4 and the offset (9, 2). PerformSharedItem takes the number apart
  // the same way.
  for (int kind : {kSliderKind, kMuteKind, kTestKind}) {
    for (int row = 0; row < kClipCount; ++row) {
      const VolumeRow& r = kVolumeRows[row];
      const RECT& hit = kind == kSliderKind ? r.slider : kind == kMuteKind ? r.mute : r.test;
      if (!hit.Contains(x, y)) continue;
      if (offset != nullptr) *offset = POINT{x - hit.left, y - hit.top};
      return layout.firstVolumeItem + kind * kClipCount + row;
    }
  }
  return 0;
}

int SettingsOverlayBase::FindButton(const Layout& layout, int x, int y, POINT* offset) {
  for (const auto& [id, hit] : {std::pair{kOk, layout.ok}, std::pair{kCancel, layout.cancel}}) {
    if (!hit.Contains(x, y)) continue;
    if (offset != nullptr) *offset = POINT{x - hit.left, y - hit.top};
    return id;
  }
  return 0;
}

bool SettingsOverlayBase::IsSlider(int item) const {
  return item >= layout_.firstVolumeItem && item < layout_.firstVolumeItem + kClipCount;
}

void SettingsOverlayBase::DrawScreenModeGroup() {
  RestoreRegion(&kScreenModeGroup);
  const POINT at = kScreenModeMarks[pendingFullScreen_ ? 0 : 1];
  DrawMark(checkmark_, at.x, at.y);
}

void SettingsOverlayBase::DrawVolumeGroup() {
  RestoreRegion(&kVolumeGroup);
  if (parameters == nullptr) return;
  const Parameters& p = *parameters;
  for (const VolumeRow& r : kVolumeRows) DrawMark(knob_, r.knob.x + PercentToPosition((p.*r.volume)()), r.knob.y);
  for (const VolumeRow& r : kVolumeRows)
    if ((p.*r.muted)()) DrawMark(checkmarkSmall_, r.muteMark.x, r.muteMark.y);
}

// item must be kOk or kCancel: any other number is treated as Cancel. The area is restored even
// when switching on, so the circle is not blended over an earlier one.
void SettingsOverlayBase::ShowHighlight(int item, bool on) {
  const POINT at = item == kOk ? layout_.okHighlight : layout_.cancelHighlight;
  const RECT r{at.x, at.y, at.x + circle_.Width(), at.y + circle_.Height()};
  if (r.right > r.left) RestoreRegion(&r);
  if (on) DrawMark(circle_, at.x, at.y);
}

void SettingsOverlayBase::DrawButtons() {
  ShowHighlight(kOk, false);
  ShowHighlight(kCancel, false);
}

// True means the item is dealt with, even when there is no settings object to change, so the
// derived overlay stops there.
bool SettingsOverlayBase::PerformSharedItem(int item) {
  if (item == kOk) {
    Accept();
    return true;
  }
  if (item == kCancel) {
    Cancel();
    return true;
  }
  const int screen = item - layout_.firstScreenItem;
  if (screen == 0 || screen == 1) {
    // Noted here; the display itself switches in Accept.
    pendingFullScreen_ = screen == 0;
    DrawScreenModeGroup();
    return true;
  }
  const int volume = item - layout_.firstVolumeItem;
  if (volume < 0 || volume >= 3 * kClipCount) return false;
  if (parameters == nullptr) return true;
  Parameters& p = *parameters;
  // The voice test is number 7 of the volume items: row 7 % 3 = 1, kind 7 / 3 = 2.
  const int row = volume % kClipCount;
  const VolumeRow& r = kVolumeRows[row];
  switch (volume / kClipCount) {
    case kSliderKind:
      (p.*r.setVolume)(SliderValue(kVolumeSliderStart));
      // A playing test follows the knob.
      clips_[row].SetVolume((p.*r.volume)());
      break;
    case kMuteKind:
      (p.*r.setMuted)(!(p.*r.muted)());
      break;
    case kTestKind:
      // The tests play whatever the mute switches say.
      clips_[row].Play(false, (p.*r.volume)());
      // Nothing on show has changed, so the group is not redrawn.
      return true;
  }
  DrawVolumeGroup();
  return true;
}

bool SettingsOverlayBase::OpenMouseAction(int x, int y, int button, bool moved) {
  POINT offset{0, 0};
  const int item = ItemAt(x, y, &offset);
  if (item == hovered_) {
    if (dragging_) {
      // Set before the action, because SliderValue reads it.
      offset_ = offset;
      mouseAction(item);
      // No button and no movement is how a release shows here.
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

void SettingsOverlayBase::PressStarted(int item) {
  if (!IsSlider(item)) return;
  setCapture();
  dragging_ = true;
}

void SettingsOverlayBase::setCapture() {
  if (mainWindow != nullptr) mainWindow->SetCapture(true);
}

void SettingsOverlayBase::releaseCapture() {
  if (mainWindow != nullptr) mainWindow->SetCapture(false);
}

void SettingsOverlayBase::EndDrag() {
  releaseCapture();
  dragging_ = false;
}

void SettingsOverlayBase::EndDragBeforeClosing() {
  // The fade-out takes a second: the pointer belongs to the desktop again now.
  if (dragging_) EndDrag();
}

void SettingsOverlayBase::CancelWork() {
  EndDragBeforeClosing();
  LoadSettings();
}

// Both keys go through the derived mouseAction, and so end in the same code as a click on the
// button.
bool SettingsOverlayBase::OpenKey(int virtualKey, LPARAM) {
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

// Closes first, then applies and saves. The screen mode is skipped while full screen is forced, so
// the stored choice survives such a run. The scene is told even after a failed save, since the
// values in memory have changed all the same.
void SettingsOverlayBase::Accept() {
  EndDragBeforeClosing();
  Close();
  if (parameters == nullptr) return;
  bool saved = true;
  if (!forcedFullScreen && pendingFullScreen_ != parameters->GetScreenMode()) {
    bool inEffect = pendingFullScreen_;
    // A refused switch leaves the mode that shows, and that is what is stored.
    if (screenModeObject != nullptr && !screenModeObject->SetFullScreen(pendingFullScreen_))
      inEffect = !pendingFullScreen_;
    // With window mode stored and full screen pending but refused, inEffect is false and window
    // mode is stored again.
    saved = parameters->SetScreenMode(inEffect) && saved;
  }
  // The call stands left of saved, so a failed write of the screen mode does not keep the other
  // settings from being written.
  saved = StoreSettings() && saved;
  if (!saved) ReportSaveFailure();
  if (currentScene != nullptr) {
    currentScene->PropertyChanged();
    currentScene->SoundPropertyChanged();
  }
}

// Reloads before closing and leaves the scene untold. CancelWork does the same reload but does not
// call Close itself.
void SettingsOverlayBase::Cancel() {
  EndDragBeforeClosing();
  LoadSettings();
  Close();
}

void SettingsOverlayBase::ReportSaveFailure() {
  DebugPrintf("%s : sysparams.txt could not be written.\n", layout_.name);
  platform::Platform* p = platform::Current();
  if (p != nullptr && p->dialogs) p->dialogs->MessageBox(kSaveFailed, windowTitle, MB_OK | MB_ICONWARNING);
}
