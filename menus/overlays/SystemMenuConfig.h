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

#include "menus/overlays/ConfigItem.h"
#include "menus/overlays/SettingsOverlayBase.h"
#include "runtime/text/CTextDrawer.h"

class SystemMenuConfig : public SettingsOverlayBase {
 public:
  static constexpr const char* kSampleText = "Emberwick\nはじまるよ！";

  SystemMenuConfig();
  ~SystemMenuConfig() override;

  // Reads the settings file again; the pending screen mode and the face
  // shown follow from it: the face the text is drawn with, which for a name
  // not installed is the face it falls back to.
  void LoadSettings() override;
  // Once the arrows chose a face, "fontname" becomes the face shown; until
  // then the stored name stays, so that a name not installed is not replaced
  // by a face nobody chose. The settings are saved; the save's result.
  bool StoreFont();
  // Every group and both buttons, without highlight.
  void Draw();

  // The item under (x, y) in the search order of the groups, kNone for none;
  // the pointer's offset from the item's top-left corner goes to offset.
  static ConfigItem FindItem(int x, int y, bool screenModeChoosable, POINT* offset);

  // The face's place in the font list, -1 while it is not listed.
  int FontIndex() const { return fontIndex_; }
  // The face group B shows.
  std::string ShownFace() const;

 protected:
  int ItemAt(int x, int y, POINT* offset) const override;
  bool IsSlider(int item) const override;
  bool StoreSettings() override { return StoreFont(); }
  void mouseAction(int number) override;

 public:
  // The area groups, left column top to bottom, then the middle, then the
  // right: message speeds, font, play mode, screen mode (shared), display
  // switches, backlog voices, background progress, volumes (shared), voice
  // switches. kButtons is no area: OK and Cancel in the search order.
  enum class Group : int { kA, kB, kC, kD, kE, kF, kG, kH, kI, kButtons };

 private:
  void DrawGroup(Group group);
  void DrawFontGroup();
  // One line of the name field, fitted: smaller, or cut with an ellipsis.
  void DrawFontName(const std::string& face);

  CImage background_;
  CTextDrawer fontNameDrawer_;
  CTextDrawer sampleDrawer_;
  int fontIndex_ = -1;
  // The face shown while it is not in the list.
  std::string unlistedFace_;
  bool fontChosen_ = false;
};
