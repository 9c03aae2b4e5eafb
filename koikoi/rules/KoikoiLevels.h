// The level table: a program-wide int32 per player seat; 0 for a human, the
// opponent number 1..11 for a computer. The card-game scene writes it when it
// sets the opponent; the computer's decisions read their seat's entry.
#pragma once
#include <cstdint>

extern int32_t koikoiLevels[3];
