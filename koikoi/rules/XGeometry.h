// The card game's names for the program's geometry types (platform/Geometry.h):
// a point and a size are those types; a rectangle is a Rectangle, right and
// bottom outside, that the card game also builds from a corner and a size.
#pragma once
#include <cstdint>

#include "platform/Geometry.h"

using XPoint = Point;
using XSize = ::Size;

struct XRect : Rectangle {
  XRect() = default;
  constexpr XRect(const Rectangle& r) : Rectangle(r) {}
  // The rectangle width x height whose top-left corner is (x, y).
  constexpr XRect(int32_t x, int32_t y, int32_t width, int32_t height)
      : Rectangle(Rectangle::At(Point{x, y}, ::Size{width, height})) {}
  void SetRectEmpty() { *this = XRect(); }
  XSize Size() const { return {Width(), Height()}; }
};
