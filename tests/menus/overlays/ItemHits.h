// A settings screen's item search held to one item rectangle: each of its
// four corner pixels finds the item, with the offset from its top-left, and
// the pixel just outside each edge's middle does not. `find(x, y, offset)`
// gives the item number there (offset may be null).
#pragma once
#include <gtest/gtest.h>

#include "platform/Win32Types.h"

namespace menus_test {

template <typename Find>
void ExpectItemCoversItsRectangle(int item, const RECT& r, Find find) {
  SCOPED_TRACE(item);
  const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  for (const POINT in : {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.left, r.bottom - 1},
                         POINT{r.right - 1, r.bottom - 1}}) {
    POINT offset{-1, -1};
    EXPECT_EQ(find(in.x, in.y, &offset), item) << in.x << "," << in.y;
    EXPECT_EQ(offset.x, in.x - r.left);
    EXPECT_EQ(offset.y, in.y - r.top);
  }
  for (const POINT out : {POINT{r.left - 1, midY}, POINT{r.right, midY}, POINT{midX, r.top - 1}, POINT{midX, r.bottom}})
    EXPECT_NE(find(out.x, out.y, nullptr), item) << out.x << "," << out.y;
}

}  // namespace menus_test
