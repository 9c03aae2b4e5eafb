/*
 * Swaps the axes of SERain's placing; the constructor places all streaks again because the base
 * constructor cannot reach this override.
 */
#include "story/effects/SERainH.h"

#include "runtime/base/RandomGenerator.h"

SERainH::SERainH() { SpawnAll(); }

SERainH::~SERainH() = default;

void SERainH::SpawnStreak(int i, bool atEdge) {
  Streak& s = streaks_[size_t(i)];
  s.y = ProgramRand() % 600;
  s.x = atEdge ? 0 : ProgramRand() % 900 - 100;
  const int32_t length = ProgramRand() % 200 + 30;
  s.extentX = length;
  s.extentY = ProgramRand() % (length / 10);
  s.alpha = SpawnAlpha(ProgramRand());
}
