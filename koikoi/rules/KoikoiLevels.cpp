/*
 * Holds the seats' levels, human at start, and filters what readers get.
 */
#include "koikoi/rules/KoikoiLevels.h"

int32_t koikoiLevels[3] = {0, 0, 0};

int KoikoiLevelOf(int seat) {
  if (seat < 0 || seat >= 3) return 0;
  const int level = koikoiLevels[seat];
  return level >= 1 && level <= koikoi_levels::kOpponentCount ? level : 0;
}
