// Cards in flight from one screen point to another, at the game speed's pace.
// The flight only holds the scene's next call of the state machine; the
// drawing layer draws the card at its place when it needs it there. Main
// thread only; nothing blocks.
#pragma once
#include "koikoi/rules/CFuda.h"

class KoikoiCardMotion {
 public:
  virtual ~KoikoiCardMotion() = default;

  // False when every mover is busy; the card is then drawn at its place.
  virtual bool StartCardMove(int x1, int y1, int x2, int y2, const CFuda& card, bool faster) = 0;
};
