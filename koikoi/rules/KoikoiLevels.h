// The level table: a program-wide int32 per player seat; 0 for a human, the
// opponent number 1..11 for a computer. The card-game scene writes it when it
// sets the opponent; the computer's decisions read their seat's entry.
#pragma once
#include <cstdint>

#include "koikoi/rules/KoikoiOpponents.h"

extern int32_t koikoiLevels[3];

namespace koikoi_levels {
// Opponents are numbered 1..kOpponentCount; 0 is a script's unknown code.
constexpr int kOpponentCount = koikoi_opponents::kOpponentCount;
}  // namespace koikoi_levels

// The seat's entry when it is an opponent number 1..11, else 0: a seat outside
// the table, an unknown opponent and any stray value all read as 0, so no
// table by opponent number is read past its end.
int KoikoiLevelOf(int seat);
