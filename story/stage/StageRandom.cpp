/*
 * Steps one shared 32-bit state per call; unseeded, the first result is 41.
 */
#include "story/stage/StageRandom.h"

namespace {
uint32_t state = 1;
}

int32_t StageRandom() {
  state = state * 214013u + 2531011u;
  return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

void SeedStageRandom(uint32_t seed) { state = seed; }
