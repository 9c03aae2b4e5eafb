// What the two settings overlays (the program's and the card game's) share:
// the window or full-screen choice, the three volume sliders with their mute
// switches and sound tests, the slider scale and its drag, the highlight of
// OK and Cancel, OK (apply a changed screen mode, save, tell the scene) and
// the three ways to throw the changes away (Cancel, Esc, the right button:
// read the settings file again, tell no one).
//
// Every change goes into the settings object at once. A save that fails is
// reported in a message box and the changes hold for this run.
//
// Main thread only. A slider drag holds the main window's mouse capture from
// the press on the slider to the release, to the pointer leaving it or to the
// overlay closing (never through the fade-out). The
// overlay owns its mark pictures and test clips; missing pictures draw
// nothing, missing clips stay silent. A derived destructor calls Leave first.
#pragma once
#include <array>

#include "menus/overlays/SettingsButton.h"
#include "menus/overlays/SystemMenuOverlay.h"
#include "runtime/sound/WaveSound.h"

class SettingsOverlayBase : public SystemMenuOverlay {
 public:
  // A slider has positions 0..214 for the values 0..100.
  static constexpr int kSliderPositions = 215;
  // The pointer's x on a volume slider counts from this offset on.
  static constexpr int kVolumeSliderStart = 17;
  // The shared groups' areas, each redrawn as a whole from the clean copy.
  static constexpr RECT kScreenModeGroup{277, 33, 527, 134};
  static constexpr RECT kVolumeGroup{539, 33, 789, 273};
  // The test clips in the order of the volume sliders.
  enum Clip { kBgmClip, kVoiceClip, kSeClip, kClipCount };

  ~SettingsOverlayBase() override;

  // Reads the settings file again; the pending screen mode follows from it.
  virtual void LoadSettings();

  // Value 0..100 of a slider position (clamped to 0..214), and back.
  static int PositionToPercent(int position);
  static int PercentToPosition(int value);

  bool IsDragging() const { return dragging_; }
  bool PendingFullScreen() const { return pendingFullScreen_; }
  const WaveSound& TestClip(int i) const { return clips_[i]; }

  // How an overlay numbers the shared items and where its buttons lie.
  struct Layout {
    const char* name;      // the overlay's name in the log
    int firstScreenItem;   // full screen, then window
    int firstVolumeItem;   // the three sliders, the three mutes, the three tests
    RECT ok;
    RECT cancel;
    POINT okHighlight;
    POINT cancelHighlight;
  };

 protected:
  // Loads the marks and the test clips; the derived overlay builds the canvas.
  explicit SettingsOverlayBase(const Layout& layout);

  // The shared parts of an item search: 0 when (x, y) is outside the group
  // (or the buttons); the pointer's offset from the item goes to offset.
  static int FindScreenModeItem(const Layout& layout, int x, int y, POINT* offset);
  static int FindVolumeItem(const Layout& layout, int x, int y, POINT* offset);
  static int FindButton(const Layout& layout, int x, int y, POINT* offset);

  // The item under (x, y), 0 for none, in the overlay's own search order.
  virtual int ItemAt(int x, int y, POINT* offset) const = 0;
  // A press on a slider starts a drag; the volume sliders are sliders.
  virtual bool IsSlider(int item) const;
  // The capture of a drag; the card game's overlay logs them.
  virtual void setCapture();
  virtual void releaseCapture();
  // What OK writes besides a changed screen mode; the save's result.
  virtual bool StoreSettings() = 0;

  // Performs the shared items (screen mode, volumes, mutes, tests, OK,
  // Cancel) and redraws their group; false for any other item.
  bool PerformSharedItem(int item);
  // The value of a slider whose position 0 lies at `start` of the offset.
  int SliderValue(int start) const { return PositionToPercent(offset_.x - start); }
  // The pointer's offset from the top-left corner of the item last found.
  POINT ItemOffset() const { return offset_; }

  void DrawScreenModeGroup();
  void DrawVolumeGroup();
  void ShowHighlight(int item, bool on);
  void DrawButtons();

  bool OpenMouseAction(int x, int y, int button, bool moved) override;
  bool OpenKey(int virtualKey, LPARAM keyData) override;
  void CancelWork() override;
  void PressStarted(int item) override;

  // Ends a drag, tells the scene and takes the layer away.
  void Leave();

  static void LoadMark(CImage& image, const char* name);

  CImage knob_;
  CImage checkmark_;
  CImage checkmarkSmall_;
  CImage circle_;

 private:
  void EndDrag();
  // OK, Cancel, Esc, Enter and the right button end a drag at once.
  void EndDragBeforeClosing();
  void Accept();
  void Cancel();
  void ReportSaveFailure();

  const Layout& layout_;
  std::array<WaveSound, kClipCount> clips_;
  bool dragging_ = false;
  bool pendingFullScreen_ = false;
  POINT offset_{0, 0};
};
