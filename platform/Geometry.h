// The program's value types of the screen's geometry, in pixels of the
// 800x600 logical screen (or of a picture): a point, a size and a rectangle.
//
// A rectangle is held by its edges. Its left and top edge lie on it, its
// right and bottom edge just outside: {10, 20, 30, 40} covers x 10..29 and
// y 20..39, is 20 wide and 20 high, and a rectangle with right <= left or
// bottom <= top covers nothing. Every test of a point against a rectangle
// goes through Contains, so that this is written once.
//
// The Win32 names POINT and RECT, which the ported code speaks, are these
// same types (Win32Types.h).
#pragma once
#include <cstdint>

struct Point {
  int32_t x = 0;
  int32_t y = 0;

  friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int32_t cx = 0;
  int32_t cy = 0;

  friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rectangle {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  // The rectangle of `size` whose top-left corner is at.
  static constexpr Rectangle At(Point at, Size size) {
    return Rectangle{at.x, at.y, at.x + size.cx, at.y + size.cy};
  }

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  constexpr Point TopLeft() const { return Point{left, top}; }
  // The same rectangle moved by (by.x, by.y).
  constexpr Rectangle OffsetBy(Point by) const { return Rectangle{left + by.x, top + by.y, right + by.x, bottom + by.y}; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(int32_t x, int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
  constexpr bool Contains(Point p) const { return Contains(p.x, p.y); }

  friend constexpr bool operator==(const Rectangle&, const Rectangle&) = default;
};
