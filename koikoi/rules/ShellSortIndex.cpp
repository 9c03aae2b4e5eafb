/*
 * Sorts by insertion over shrinking gaps, swapping key and index together, so order[i] ends as the
 * starting position of the key now at i.
 */
#include "koikoi/rules/ShellSortIndex.h"

#include <utility>

void ShellSortIndex(int32_t* keys, int32_t* order, int n, bool descending) {
  for (int i = 0; i < n; ++i) order[i] = i;
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      for (int j = i - gap; j >= 0; j -= gap) {
        bool outOfOrder = descending ? keys[j] < keys[j + gap] : keys[j] > keys[j + gap];
        if (!outOfOrder) break;
        std::swap(keys[j], keys[j + gap]);
        std::swap(order[j], order[j + gap]);
      }
    }
  }
}
