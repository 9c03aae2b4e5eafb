// One Hanafuda card as a value: its number 0..47 (-1 = no card) and three flag
// bytes carried with it. Copied by value everywhere; no operation fails, and
// the empty card answers month 0, kind -1, point 0.
#pragma once
#include <cstdint>

#include "koikoi/rules/CardTables.h"

class CFuda {
 public:
  int32_t index = -1;
  // 1 when the card lies face up in a hand.
  uint8_t shown = 0;
  // Carried with the card and kept by the hand sort; the game never sets it.
  uint8_t flag2 = 0;
  uint8_t flag3 = 0;

  CFuda() = default;
  explicit CFuda(int number) : index(number) {}
  CFuda(int month, int n) : index((month - 1) * 4 + n) {}

  bool IsCard() const { return index >= 0 && index < 48; }
  int GetMonth() const { return IsCard() ? index / 4 + 1 : 0; }
  int GetNextMonth() const;
  // Inline: the rules and the computer ask these in their innermost loops.
  int GetKind() const { return IsCard() ? cards::kKindTable[index] : -1; }
  int GetKind2() const { return IsCard() ? cards::kKind2Table[index] : -1; }
  int GetPoint() const { return IsCard() ? cards::kPointTable[index] : 0; }
  bool IsKasu() const { return GetPoint() == 1; }
  bool IsTan() const { return GetPoint() == 5; }
  bool IsTane() const { return GetPoint() == 10; }
  bool IsHikari() const { return GetPoint() == 20; }
  bool IsSameMonth(const CFuda& other) const { return GetMonth() == other.GetMonth(); }

  // Same month and same point: the two chaff cards of a month are equal.
  bool operator==(const CFuda& other) const {
    return GetMonth() == other.GetMonth() && GetPoint() == other.GetPoint();
  }
  bool operator!=(const CFuda& other) const { return !(*this == other); }
};
