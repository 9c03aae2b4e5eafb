// The picture of a yaku window as a list of what goes where: the drawing
// layer lays it out, the scene paints it (names, numbers and cards from its
// own pictures) and shows it in the koi-koi panel. A plain value; the panel
// copies what it needs.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

struct YakuWindowEntry {
  int32_t id = 0;
  // Top-left of the entry's card row; the name sits 42 pixels above it.
  Point origin;
  Point namePoint;
  // Card count (ids 1..3 only; -1 otherwise) and where it is drawn.
  int32_t cardCount = -1;
  Point countPoint;
  int32_t points = 0;
  Point pointsPoint;
  // Cards left to right, each with its top-left corner.
  std::vector<int32_t> cards;
  std::vector<Point> cardPoints;
};

struct YakuWindowLayout {
  static constexpr int kWidth = 364;
  static constexpr int kRowHeight = 114;
  static constexpr int kCardLimit = 177;

  int32_t width = kWidth;
  int32_t height = kRowHeight;
  std::vector<YakuWindowEntry> entries;
};
