// A component's hit area, also where it is drawn in its layer's picture.
#pragma once
#include <cstdint>

class GUIShape {
 public:
  virtual ~GUIShape() = default;
  virtual bool Contains(int32_t x, int32_t y) const = 0;
  virtual int32_t GetLeft() const = 0;
  virtual int32_t GetTop() const = 0;
  virtual int32_t GetRight() const = 0;
  virtual int32_t GetBottom() const = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual GUIShape* Clone() const = 0;
};
