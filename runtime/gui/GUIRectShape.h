// A rectangular hit area: left and top inside, right and bottom outside.
#pragma once
#include "runtime/gui/GUIShape.h"

class GUIRectShape : public GUIShape {
 public:
  GUIRectShape() = default;
  GUIRectShape(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : left_(left), top_(top), right_(right), bottom_(bottom) {}

  bool Contains(int32_t x, int32_t y) const override {
    return left_ <= x && x < right_ && top_ <= y && y < bottom_;
  }
  int32_t GetLeft() const override { return left_; }
  int32_t GetTop() const override { return top_; }
  int32_t GetRight() const override { return right_; }
  int32_t GetBottom() const override { return bottom_; }
  int32_t GetWidth() const override { return right_ - left_; }
  int32_t GetHeight() const override { return bottom_ - top_; }
  GUIShape* Clone() const override;

 private:
  int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};
