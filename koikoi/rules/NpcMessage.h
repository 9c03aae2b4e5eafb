// The game messages a computer seat speaks, by the number the scene's line
// table is indexed with. The numbers are the table's; 15 and 16 have no line
// and 17 is never said.
#pragma once
#include <cstdint>

enum class NpcMessage : int32_t {
  kDealt = 0,                  // the deal has been shown
  kHandCardCaptures = 1,       // the computer plays a hand card that captures
  kHandCardDiscarded = 2,      // the computer discards a hand card
  kDeckCardCaptures = 3,       // the computer's deck card captures
  kYakuChanged = 4,            // the computer's yaku total grew, or it has a hand yaku
  kCallsKoikoi = 5,            // the computer calls koi-koi
  kStops = 6,                  // the computer stops
  kMonthWonByComputer = 7,     // the score book shows a month the computer won
  kMonthWonByHuman = 8,        // the score book shows a month the human won
  kMatchLost = 9,              // the human lost the match
  kMatchWon = 10,              // the human won (or tied) the match
  kComputerReach = 11,         // the computer is one card from a yaku
  kHumanReach = 12,            // the human is one card from a yaku
  kComputerSpoiledReach = 13,  // the computer spoiled the human's reach
  kHumanSpoiledReach = 14,     // the human spoiled the computer's reach
  kSilent15 = 15,
  kSilent16 = 16,
  kUnused = 17,
  kIdle = 18,          // the human has been idle a while
  kHumanKoikoi = 19,   // the human called koi-koi
  kHumanStop = 20,     // the human stopped
};

constexpr int NpcMessageNumber(NpcMessage message) { return static_cast<int>(message); }
