// Answers for the player's seat of a headless match, as the button presses a
// player would make: "cNN" for a card button, "K" / "S" for koi-koi / stop,
// "0" / "1" for a card of the dealer decision. An empty answer presses
// nothing, and the match then waits. A policy may use the game's turn fields
// for its search, as the computer does, and changes nothing else.
#pragma once
#include <string>

#include "koikoi/rules/CKoikoi.h"

class HumanPolicy {
 public:
  virtual ~HumanPolicy() = default;
  virtual std::string HandChoice(CKoikoi& game) = 0;
  virtual std::string FieldChoice(CKoikoi& game) = 0;
  virtual std::string KoikoiChoice(CKoikoi& game) = 0;
  virtual std::string DealerChoice() { return "0"; }
};

// The button id of a hand position or of a field slot.
std::string HandButton(int position);
std::string FieldButton(int slot);

// Plays the first hand card, takes the first candidate, and calls koi-koi
// while its yaku total is below 7 and it holds three cards or more.
class FirstChoicePolicy final : public HumanPolicy {
 public:
  std::string HandChoice(CKoikoi& game) override;
  std::string FieldChoice(CKoikoi& game) override;
  std::string KoikoiChoice(CKoikoi& game) override;
};

// The computer opponent's choices, pressed as the player's buttons; its
// level is the level table's entry of seat 0.
class ComputerPolicy final : public HumanPolicy {
 public:
  std::string HandChoice(CKoikoi& game) override;
  std::string FieldChoice(CKoikoi& game) override;
  std::string KoikoiChoice(CKoikoi& game) override;
};
