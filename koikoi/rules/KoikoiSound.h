// The sound effects the game asks the scene for, by the scene's clip number
// (the scene has clips 0..10; these are the ones the game uses).
#pragma once
#include <cstdint>

enum class KoikoiSound : int32_t {
  kNone = -1,        // no effect is waited for
  kYaku = 2,         // a yaku or a hand yaku
  kDeal = 5,         // the deal, and the deck card turned
  kCardPlayed = 6,   // a card put down
  kMatchWon = 7,     // the human won or tied the match
  kMatchLost = 8,    // the human lost the match
};

constexpr int KoikoiSoundNumber(KoikoiSound sound) { return static_cast<int>(sound); }
