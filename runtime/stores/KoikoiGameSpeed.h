// The card game's pace, stored as the number "kkGameSpeed": how much of each
// wait a match plays (a quarter, half, all of it) and how fast its cards fly.
// The settings overlay shows it and the match plays it, both through
// GameSpeedOf, so that the two cannot disagree about a hand-edited number.
#pragma once

enum class KoikoiGameSpeed : int {
  kQuarter = 0,
  kHalf = 1,
  kFull = 2,
};

// What a match without settings plays; also the settings file's default.
constexpr KoikoiGameSpeed kDefaultGameSpeed = KoikoiGameSpeed::kHalf;

// The number the settings file stores, and the speed of a stored number: one
// outside 0..2 plays at the full speed, so that no card in flight freezes.
constexpr int SpeedNumber(KoikoiGameSpeed speed) { return static_cast<int>(speed); }
constexpr KoikoiGameSpeed GameSpeedOf(int stored) {
  return stored >= SpeedNumber(KoikoiGameSpeed::kQuarter) && stored <= SpeedNumber(KoikoiGameSpeed::kFull)
             ? static_cast<KoikoiGameSpeed>(stored)
             : KoikoiGameSpeed::kFull;
}
