/*
 * Works out how tightly a row of cards must overlap.
 */
#include "koikoi/game/KoikoiLayout.h"

namespace koikoi_layout {

int OverlapStep(int n, int w, int limit) {
  if (n <= 1) return w;
  int over = (w * n - limit) / (n - 1);
  if (over < 0) return w;
  int step = w - over;
  // Division rounds down: 4 cards of 56 in 102 give step 16, width 104; 15 fits.
  if ((n - 1) * step + w > limit) --step;
  return step;
}

}  // namespace koikoi_layout
