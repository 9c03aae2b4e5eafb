// A plane of floats: a coverage mask or one channel, with the soft-edged
// shapes and blurs the demo pictures are painted from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class Plane {
 public:
  Plane() = default;
  Plane(int width, int height, float value = 0.0f) : width_(width), height_(height), v_(size_t(width) * height, value) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  float At(int x, int y) const { return (x < 0 || y < 0 || x >= width_ || y >= height_) ? 0.0f : v_[size_t(y) * width_ + x]; }
  float& Ref(int x, int y) { return v_[size_t(y) * width_ + x]; }
  std::vector<float>& Values() { return v_; }

  // Gaussian-like blur: three box passes each way.
  void Blur(float radius);
  void Clamp01();
  // Coverage of shapes, anti-aliased over `feather` pixels (0.5 = crisp).
  void AddRoundRect(float left, float top, float right, float bottom, float corner, float feather);
  void AddEllipse(float cx, float cy, float rx, float ry, float feather);
  // A mountain line: covered below y = base + a sum of seeded sine waves.
  void AddRidge(float base, float amplitude, uint32_t seed, float feather);

 private:
  void BoxPass(int radius, bool horizontal);
  int width_ = 0;
  int height_ = 0;
  std::vector<float> v_;
};
