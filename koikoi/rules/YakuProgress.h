// One player's progress towards one yaku, rebuilt at each deal and updated
// after every capture; the computer's decisions and the yaku markers read it.
#pragma once
#include <cstdint>

struct YakuProgress {
  static constexpr int32_t kHeldBit = 0x8000;

  int32_t complete = 0;    // every card needed is held
  int32_t reach = 0;       // exactly one card missing
  int32_t twoMissing = 0;  // two cards missing
  int32_t dead = 0;        // switched off, claimed by another, superseded or out of cards
  int32_t held = 0;        // cards of this yaku held
  int32_t needed = 0;      // list length, or the count of a count yaku
  int32_t cards[5] = {};   // the card list; kHeldBit added once a card is held
  int32_t kind = 0;        // the kind counted (count yaku)

  bool Alive() const { return dead == 0; }
};
