// The options of one match: the rules record and the match's origin. Built by
// the card-game scene for each match and kept, not owned, by the game for the
// whole match. The rules come from the card-game settings, unless the story
// store holds "exitFromKoikoi" when the match is made, which keeps the
// record's defaults whatever the settings say.
#pragma once
#include "koikoi/rules/CKoikoiRule.h"
#include "runtime/stores/KoikoiGameSpeed.h"

class quillmoFDParameters;
class VariableStore;

class KoikoiOptions {
 public:
  static constexpr const char* kFromScriptVariable = "exitFromKoikoi";

  // Either pointer may be null: no settings keep the defaults, no story store
  // means the match did not come from a script.
  KoikoiOptions(const quillmoFDParameters* settings, const VariableStore* storyStore);
  // The same with the origin already known.
  KoikoiOptions(const quillmoFDParameters* settings, bool fromScript);
  // A record built elsewhere (the settings overlay, tests).
  explicit KoikoiOptions(const CKoikoiRule& rule) : rule_(rule) {}

  // "kkGameSpeed" as the match plays it and the settings show it
  // (GameSpeedOf); kDefaultGameSpeed without settings.
  static KoikoiGameSpeed GameSpeed(const quillmoFDParameters* settings);

  const CKoikoiRule& Rule() const { return rule_; }
  bool FromScript() const { return fromScript_; }

  // The game hands each player's match total here at the end; nothing is kept.
  void RecordResult(int player, int total) {}

 private:
  CKoikoiRule rule_;
  bool fromScript_ = false;
};
