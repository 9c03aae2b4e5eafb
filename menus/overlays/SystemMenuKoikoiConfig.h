// The card game's settings overlay: game speed, speech balloons, window or
// full screen, the volumes with their mutes and sound tests (shared with the
// program's settings, SettingsOverlayBase), and the seven optional rules.
//
// Two forms, fixed at construction. Rules editable: before a match, from the
// opponent selection. Rules locked: over a running match; the rules are drawn
// with the grey mark on the grey background and their items cannot be hit.
// The rules shown are those of the match: a story's match plays by the
// default record, any other by the settings; the locked form over a story's
// match therefore shows the defaults whatever the settings hold (and OK
// leaves those settings as they are).
//
// OK saves "sysparams.txt" and tells the current scene (PropertyChanged, then
// SoundPropertyChanged); Cancel, Esc and the right button read the file
// again. Rule changes take effect when the next match builds its options.
//
// Main thread only. Missing pictures draw nothing (a black canvas for the
// background).
#pragma once
#include "koikoi/rules/CKoikoiRule.h"
#include "menus/overlays/SettingsOverlayBase.h"

class SystemMenuKoikoiConfig : public SettingsOverlayBase {
 public:
  // storyMatch: the running match is a story's, which plays by the default
  // rules; only the locked form is ever over a match.
  SystemMenuKoikoiConfig(bool rulesEditable, bool storyMatch);
  ~SystemMenuKoikoiConfig() override;

  // Writes "sysparams.txt"; the save's result.
  bool Save();
  // Every group and both buttons, without highlight.
  void Draw();

  // The item under (x, y) in the search order of the groups, 0 for none; the
  // pointer's offset from the item's top-left corner goes to offset.
  static int FindItem(int x, int y, bool screenModeChoosable, bool rulesEditable, POINT* offset);

  bool RulesEditable() const { return rulesEditable_; }
  // The rules the rule groups show.
  CKoikoiRule ShownRule() const;

 protected:
  int ItemAt(int x, int y, POINT* offset) const override;
  bool OpenKey(int virtualKey, LPARAM keyData) override;
  void setCapture() override;
  void releaseCapture() override;
  bool StoreSettings() override { return Save(); }
  void mouseAction(int item) override;

 public:
  // The area groups, each redrawn as a whole.
  enum class Group : int { kSpeed, kBalloons, kScreenMode, kVolumes, kLeftRules, kRightRules };

 private:
  void DrawGroup(Group group);
  void DrawSpeedGroup();
  void DrawBalloonGroup();
  void DrawRuleGroup(Group group);

  const bool rulesEditable_;
  const bool storyMatch_;
  CImage background_;
  CImage ruleMark_;
};
