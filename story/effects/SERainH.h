// Rain driving from left to right: SERain whose streaks lie along the x
// axis and come in again at the left edge.
#pragma once
#include "story/effects/SERain.h"

class SERainH : public SERain {
 public:
  SERainH();
  ~SERainH() override;

 protected:
  void SpawnStreak(int i, bool atEdge) override;
};
