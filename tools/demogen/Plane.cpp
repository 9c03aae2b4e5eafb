/*
 * Draws soft-edged shapes into a grid of coverage values and blurs them. Each shape works out a
 * signed distance from the pixel's centre to its edge, turns it into coverage with Smooth and
 * keeps the larger of old and new value. Shapes added in any order therefore merge into a union
 * and never reduce what is there. Blur reworks the whole grid, so shapes added after it stay
 * sharp.
 */
#include "tools/demogen/Plane.h"

#include <algorithm>
#include <cmath>

namespace {
// Gives 0.5 on the edge itself. With feather 0.7, a point 0.35 inside gets 0.5 + 0.35 / 1.4 =
// 0.75. The lower limit of 0.5 on the feather avoids a division by zero.
float Smooth(float edgeDistance, float feather) {
  // edgeDistance > 0 inside; a linear ramp over the feather width.
  return std::clamp(0.5f + edgeDistance / (2.0f * std::max(feather, 0.5f)), 0.0f, 1.0f);
}
}  // namespace

void Plane::BoxPass(int radius, bool horizontal) {
  if (radius < 1) return;
  const int n = horizontal ? width_ : height_;
  const int lines = horizontal ? height_ : width_;
  std::vector<float> line(n), out(n);
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < n; ++i) line[i] = horizontal ? v_[size_t(l) * width_ + i] : v_[size_t(i) * width_ + l];
    // Edges repeat the border value so that a blurred gradient keeps its ends.
    double sum = 0;
    // Sum of the window around the first value. The loop below only adds the value entering and
    // drops the one leaving, so the cost does not grow with the radius.
    for (int i = -radius; i <= radius; ++i) sum += line[std::clamp(i, 0, n - 1)];
    for (int i = 0; i < n; ++i) {
      out[i] = static_cast<float>(sum / (2 * radius + 1));
      sum += line[std::clamp(i + radius + 1, 0, n - 1)] - line[std::clamp(i - radius, 0, n - 1)];
    }
    for (int i = 0; i < n; ++i) (horizontal ? v_[size_t(l) * width_ + i] : v_[size_t(i) * width_ + l]) = out[i];
  }
}

void Plane::Blur(float radius) {
  // Three box passes come close to a Gaussian blur. A radius of 7 gives r = 4, a window of 9; one
  // of 0.8 rounds to 0 and changes nothing.
  const int r = std::max(0, static_cast<int>(std::lround(radius / 1.7f)));
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(r, true);
    BoxPass(r, false);
  }
}

void Plane::Clamp01() {
  for (float& f : v_) f = std::clamp(f, 0.0f, 1.0f);
}

void Plane::AddRoundRect(float left, float top, float right, float bottom, float corner, float feather) {
  const float cx = (left + right) / 2, cy = (top + bottom) / 2;
  const float hx = (right - left) / 2, hy = (bottom - top) / 2;
  // Limits the corner to half the shorter side, which turns an oversized corner into a pill.
  corner = std::min({corner, hx, hy});
  // Only pixels the soft edge can reach are visited, clipped to the plane.
  const int x0 = std::max(0, int(left - feather - 1)), x1 = std::min(width_, int(right + feather + 2));
  const int y0 = std::max(0, int(top - feather - 1)), y1 = std::min(height_, int(bottom + feather + 2));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Signed distance to a rounded box, sampled at the pixel centre.
      const float qx = std::fabs(x + 0.5f - cx) - (hx - corner);
      const float qy = std::fabs(y + 0.5f - cy) - (hy - corner);
      const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - corner;
      float& p = Ref(x, y);
      p = std::max(p, Smooth(-outside, feather));
    }
}

void Plane::AddEllipse(float cx, float cy, float rx, float ry, float feather) {
  const int x0 = std::max(0, int(cx - rx - feather - 1)), x1 = std::min(width_, int(cx + rx + feather + 2));
  const int y0 = std::max(0, int(cy - ry - feather - 1)), y1 = std::min(height_, int(cy + ry + feather + 2));
  const float r = std::min(rx, ry);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      // An exact pixel distance along the shorter axis only; along the longer one the soft edge is
      // stretched. Both radii must be above zero, as they divide.
      const float d = (1.0f - std::sqrt(dx * dx + dy * dy)) * r;
      float& p = Ref(x, y);
      p = std::max(p, Smooth(d, feather));
    }
}

void Plane::AddRidge(float base, float amplitude, uint32_t seed, float feather) {
  // Three octaves whose frequencies and phases come from the seed.
  float freq[3], phase[3];
  uint32_t s = seed * 2654435761u + 12345u;
  for (int i = 0; i < 3; ++i) {
    s = s * 1664525u + 1013904223u;
    freq[i] = (0.004f + 0.003f * i * i) * (1.0f + (s >> 24) / 512.0f);
    s = s * 1664525u + 1013904223u;
    phase[i] = (s >> 8) / float(1 << 24) * 6.2831853f;
  }
  for (int x = 0; x < width_; ++x) {
    // The weights add up to 1, so the line stays within base ± amplitude. Everything below it is
    // filled down to the plane's bottom.
    const float h = base - amplitude * (0.6f * std::sin(freq[0] * x + phase[0]) + 0.3f * std::sin(freq[1] * x + phase[1]) +
                                         0.1f * std::sin(freq[2] * x + phase[2]));
    for (int y = 0; y < height_; ++y) {
      float& p = Ref(x, y);
      p = std::max(p, Smooth(y + 0.5f - h, feather));
    }
  }
}
