// The card game's small geometry values: a point, a size and a rectangle in
// screen pixels of the 800x600 logical screen.
#pragma once
#include <cstdint>

struct XPoint {
  int32_t x = 0;
  int32_t y = 0;
  void Set(int32_t nx, int32_t ny) { x = nx; y = ny; }
  void Offset(int32_t dx, int32_t dy) { x += dx; y += dy; }
};

struct XSize {
  int32_t cx = 0;
  int32_t cy = 0;
};

struct XRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  XRect() = default;
  XRect(int32_t x, int32_t y, int32_t width, int32_t height)
      : left(x), top(y), right(x + width), bottom(y + height) {}
  void SetRectEmpty() { left = top = right = bottom = 0; }
  XSize Size() const { return {right - left, bottom - top}; }
};
