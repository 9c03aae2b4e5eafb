// The settings overlay: message speeds, the message font, play mode, window
// or full screen, display switches, volumes with mutes and sound tests, and
// the voice switch of each character.
//
// Every change goes into the settings object at once. OK applies a changed
// screen mode, stores the font, writes "sysparams.txt" and tells the current
// scene (PropertyChanged, then SoundPropertyChanged); a write that fails is
// reported in a message box and the changes hold for this run. Cancel, Esc
// and the right button read the file again and tell no one.
//
// Main thread only. A slider drag holds the main window's mouse capture from
// the press on the slider to the release or to the pointer leaving it.
// Missing pictures draw nothing (a black canvas for the background), missing
// sound tests stay silent.
#pragma once
#include <array>
#include <string>

#include "menus/overlays/SystemMenuOverlay.h"
#include "runtime/sound/WaveSound.h"
#include "runtime/text/CTextDrawer.h"

class SystemMenuConfig : public SystemMenuOverlay {
 public:
  static constexpr int kOk = 100;
  static constexpr int kCancel = 101;
  // A slider has positions 0..214 for the values 0..100.
  static constexpr int kSliderPositions = 215;
  // The face offered when "fontname" is not installed.
  static constexpr const char* kDefaultFace = "ＭＳ Ｐゴシック";
  static constexpr const char* kSampleText = "Emberwick\nはじまるよ！";

  SystemMenuConfig();
  ~SystemMenuConfig() override;

  // Reads the settings file again; the pending screen mode and the font
  // index follow from it.
  void LoadSettings();
  // "fontname" becomes the face shown and the settings are saved; with no
  // font installed the stored name stays. The save's result.
  bool StoreFont();
  // Every group and both buttons, without highlight.
  void Draw();

  // Value 0..100 of a slider position (clamped to 0..214), and back.
  static int PositionToPercent(int position);
  static int PercentToPosition(int value);
  // The item under (x, y) in the search order of the groups, 0 for none; the
  // pointer's offset from the item's top-left corner goes to offset.
  static int FindItem(int x, int y, bool screenModeChoosable, POINT* offset);

  bool IsDragging() const { return dragging_; }
  bool PendingFullScreen() const { return pendingFullScreen_; }
  int FontIndex() const { return fontIndex_; }
  // The face group B shows.
  std::string ShownFace() const;
  const WaveSound& TestClip(int i) const { return clips_[i]; }

 protected:
  bool OpenMouseAction(int x, int y, int button, bool moved) override;
  bool OpenKey(int virtualKey, LPARAM keyData) override;
  void CancelWork() override { LoadSettings(); }
  void mouseAction(int item) override;
  void PressStarted(int item) override;

 private:
  enum Group { kA, kB, kC, kD, kE, kF, kG, kH, kI, kGroupCount };
  void DrawGroup(int group);
  void DrawFontGroup();
  void ShowHighlight(int item, bool on);
  void EndDrag();
  void Accept();
  void Cancel();
  void ReportSaveFailure();

  CImage background_;
  CImage knob_;
  CImage checkmark_;
  CImage checkmarkSmall_;
  CImage circle_;
  // BGMtest, VOICEtest, SEtest: the order of the volume sliders.
  std::array<WaveSound, 3> clips_;
  CTextDrawer fontNameDrawer_;
  CTextDrawer sampleDrawer_;
  bool dragging_ = false;
  bool pendingFullScreen_ = false;
  POINT offset_{0, 0};
  int fontIndex_ = 0;
};
