// A rectangular hit area, a Rectangle (platform/Geometry.h) by its edges.
#pragma once
#include "platform/Geometry.h"
#include "runtime/gui/GUIShape.h"

class GUIRectShape : public GUIShape {
 public:
  GUIRectShape() = default;
  // Takes edges, not a size: a 30 x 10 area at (5, 5) is passed as 5, 5, 35, 15.
  GUIRectShape(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : rect_{left, top, right, bottom} {}

  bool Contains(int32_t x, int32_t y) const override { return rect_.Contains(x, y); }
  int32_t GetLeft() const override { return rect_.left; }
  int32_t GetTop() const override { return rect_.top; }
  int32_t GetRight() const override { return rect_.right; }
  int32_t GetBottom() const override { return rect_.bottom; }
  int32_t GetWidth() const override { return rect_.Width(); }
  int32_t GetHeight() const override { return rect_.Height(); }
  // The copy comes from new, so whoever receives it must delete it; GUIShape's virtual destructor
  // allows that through the base pointer.
  GUIShape* Clone() const override;

 private:
  Rectangle rect_;
};
