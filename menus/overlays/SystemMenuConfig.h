// The settings overlay: message speeds, the message font, play mode, window
// or full screen, display switches, volumes with mutes and sound tests, and
// the voice switch of each character.
//
// Every change goes into the settings object at once. OK applies a changed
// screen mode, stores the font, writes "sysparams.txt" and tells the current
// scene (PropertyChanged, then SoundPropertyChanged); Cancel, Esc and the
// right button read the file again and tell no one (SettingsOverlayBase).
//
// Main thread only. Missing pictures draw nothing (a black canvas for the
// background).
#pragma once
#include <string>

#include "menus/overlays/SettingsOverlayBase.h"
#include "runtime/text/CTextDrawer.h"

class SystemMenuConfig : public SettingsOverlayBase {
 public:
  // The face offered when "fontname" is not installed.
  static constexpr const char* kDefaultFace = "ＭＳ Ｐゴシック";
  static constexpr const char* kSampleText = "Emberwick\nはじまるよ！";

  SystemMenuConfig();
  ~SystemMenuConfig() override;

  // Reads the settings file again; the pending screen mode and the font
  // index follow from it.
  void LoadSettings() override;
  // "fontname" becomes the face shown and the settings are saved; with no
  // font installed the stored name stays. The save's result.
  bool StoreFont();
  // Every group and both buttons, without highlight.
  void Draw();

  // The item under (x, y) in the search order of the groups, 0 for none; the
  // pointer's offset from the item's top-left corner goes to offset.
  static int FindItem(int x, int y, bool screenModeChoosable, POINT* offset);

  int FontIndex() const { return fontIndex_; }
  // The face group B shows.
  std::string ShownFace() const;

 protected:
  int ItemAt(int x, int y, POINT* offset) const override;
  bool IsSlider(int item) const override;
  bool StoreSettings() override { return StoreFont(); }
  void mouseAction(int item) override;

 private:
  enum Group { kA, kB, kC, kD, kE, kF, kG, kH, kI, kGroupCount };
  void DrawGroup(int group);
  void DrawFontGroup();

  CImage background_;
  CTextDrawer fontNameDrawer_;
  CTextDrawer sampleDrawer_;
  int fontIndex_ = 0;
};
