/*
 * Paints in floating point on four separate channel arrays and rounds to bytes only when ToImage
 * makes the picture. Paint and PaintGradient blend through Over, while the other steps change the
 * arrays directly. Colours are stored either plain or, after ClearTransparent, multiplied by their
 * alpha; one flag records which, and Reduce, FadeBottom and ToImage work differently by it.
 * ClearTransparent wipes the canvas, so it has to come before the painting.
 */
#include "tools/demogen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/image/CImage.h"

bool Colour::Parse(const std::string& text, Colour& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  char* end = nullptr;
  // The whole rest of the text must be used up, or the colour is refused and out keeps its old
  // value. "#ff8000" gives 1, 128/255 (about 0.502) and 0.
  const unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
  if (*end) return false;
  out.r = ((v >> 16) & 0xFF) / 255.0f;
  out.g = ((v >> 8) & 0xFF) / 255.0f;
  out.b = (v & 0xFF) / 255.0f;
  return true;
}

// Starts as opaque black. The other channels take their size from r_, so r_ must stay declared
// before them.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), r_(size_t(width) * height), g_(r_.size()), b_(r_.size()), a_(r_.size(), 1.0f) {}

void Canvas::VerticalGradient(const std::vector<Colour>& stops) {
  if (stops.empty()) return;
  for (int y = 0; y < height_; ++y) {
    // Position counted in stops: with 3 stops and 601 rows, row 75 gives t = 0.25, between stops 0
    // and 1, and the smoothstep turns that into a mix of about 0.16. The last row lands exactly on
    // the last stop, where i and j are equal.
    const float t = height_ > 1 ? float(y) / (height_ - 1) * (stops.size() - 1) : 0.0f;
    const size_t i = std::min(static_cast<size_t>(t), stops.size() - 1);
    const size_t j = std::min(i + 1, stops.size() - 1);
    const float f = t - i;
    // Smoothstep between stops keeps the bands from showing.
    const float s = f * f * (3 - 2 * f);
    for (int x = 0; x < width_; ++x) {
      const size_t k = size_t(y) * width_ + x;
      r_[k] = stops[i].r + (stops[j].r - stops[i].r) * s;
      g_[k] = stops[i].g + (stops[j].g - stops[i].g) * s;
      b_[k] = stops[i].b + (stops[j].b - stops[i].b) * s;
      a_[k] = 1.0f;
    }
  }
}

// Moves each channel the fraction a of the way to its goal, alpha towards 1. From transparent
// black, a = 0.5 leaves half the colour with alpha 0.5, which is the multiplied form; a second
// pass brings alpha to 0.75.
void Canvas::Over(size_t k, Colour c, float a) {
  r_[k] += (c.r - r_[k]) * a;
  g_[k] += (c.g - g_[k]) * a;
  b_[k] += (c.b - b_[k]) * a;
  a_[k] += (1.0f - a_[k]) * a;
}

void Canvas::Paint(const Plane& coverage, Colour c, float opacity, int ox, int oy) {
  for (int y = 0; y < coverage.Height(); ++y) {
    const int cy = y + oy;
    if (cy < 0 || cy >= height_) continue;
    for (int x = 0; x < coverage.Width(); ++x) {
      const int cx = x + ox;
      if (cx < 0 || cx >= width_) continue;
      // Coverage times opacity may pass 1, and Over would then overshoot the colour, so it is
      // clamped first.
      const float a = std::clamp(coverage.At(x, y) * opacity, 0.0f, 1.0f);
      if (a <= 0) continue;
      Over(size_t(cy) * width_ + cx, c, a);
    }
  }
}

void Canvas::PaintGradient(const Plane& coverage, Colour top, Colour bottom, float y0, float y1, float opacity) {
  for (int y = 0; y < std::min(height_, coverage.Height()); ++y) {
    // Rows above y0 take the top colour and rows below y1 the bottom one. With y0 = 262 and y1 =
    // 560, row 411 gives t = 149/298 = 0.5. The lower bound of 1 avoids dividing by zero when both
    // are equal.
    const float t = std::clamp((y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
    const Colour c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
    for (int x = 0; x < std::min(width_, coverage.Width()); ++x) {
      const float a = std::clamp(coverage.At(x, y) * opacity, 0.0f, 1.0f);
      if (a <= 0) continue;
      Over(size_t(y) * width_ + x, c, a);
    }
  }
}

void Canvas::AddLight(const Plane& amount, Colour c, float strength, int ox, int oy) {
  for (int y = 0; y < amount.Height(); ++y) {
    const int cy = y + oy;
    if (cy < 0 || cy >= height_) continue;
    for (int x = 0; x < amount.Width(); ++x) {
      const int cx = x + ox;
      if (cx < 0 || cx >= width_) continue;
      const float a = amount.At(x, y) * strength;
      if (a <= 0) continue;
      const size_t k = size_t(cy) * width_ + cx;
      // Screen blending: bright light saturates softly instead of clipping.
      r_[k] = 1 - (1 - r_[k]) * (1 - std::min(1.0f, c.r * a));
      g_[k] = 1 - (1 - g_[k]) * (1 - std::min(1.0f, c.g * a));
      b_[k] = 1 - (1 - b_[k]) * (1 - std::min(1.0f, c.b * a));
      // Light makes transparent pixels visible as well: alpha rises to the amount of light but is
      // never lowered.
      a_[k] = std::max(a_[k], std::min(1.0f, a));
    }
  }
}

// The same seed and size give the same grain. The shift drops the low 8 bits of each step, and the
// 24 left become a value from -0.5 to just under 0.5. Colours may leave 0..1 here; ToImage clamps
// them.
void Canvas::Grain(float amount, uint32_t seed) {
  uint32_t s = seed * 747796405u + 2891336453u;
  Plane fibre(width_, height_);
  for (float& v : fibre.Values()) {
    s = s * 1664525u + 1013904223u;
    v = (s >> 8) / float(1 << 24) - 0.5f;
  }
  // Copied before the blur, since both the sharp and the blurred noise are needed below. Blurring
  // averages neighbours and flattens the noise, hence the larger weight for the mottle.
  Plane fine = fibre;
  fibre.Blur(2.5f);  // paper fibres: a soft mottle under the fine grain
  for (size_t k = 0; k < r_.size(); ++k) {
    const float n = (fine.Values()[k] * 0.35f + fibre.Values()[k] * 2.2f) * amount;
    r_[k] += n;
    g_[k] += n;
    b_[k] += n;
  }
}

void Canvas::Vignette(float strength) {
  const float cx = width_ / 2.0f, cy = height_ / 2.0f;
  const float norm = std::hypot(cx, cy);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // Distance from the centre, scaled so that the picture's corners are at 1. With strength
      // 0.3, a point halfway to a corner keeps 1 - 0.3 * 0.25 = 0.925 of its colour.
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / norm;
      const float f = 1.0f - strength * d * d;
      const size_t k = size_t(y) * width_ + x;
      r_[k] *= f;
      g_[k] *= f;
      b_[k] *= f;
    }
}

// Replaces alpha and leaves the colours alone. Paint calls made afterwards can raise alpha again
// through Over.
void Canvas::SetAlpha(const Plane& coverage) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) a_[size_t(y) * width_ + x] = std::clamp(coverage.At(x, y), 0.0f, 1.0f);
}

// Values are copied as stored, so both canvases must hold their colours in the same form, plain or
// multiplied.
void Canvas::Place(const Canvas& part, int left, int top) {
  for (int y = 0; y < part.height_; ++y)
    for (int x = 0; x < part.width_; ++x) {
      const int dx = left + x, dy = top + y;
      if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) continue;
      const size_t s = size_t(y) * part.width_ + x, d = size_t(dy) * width_ + dx;
      r_[d] = part.r_[s];
      g_[d] = part.g_[s];
      b_[d] = part.b_[s];
      a_[d] = part.a_[s];
    }
}

void Canvas::ClearTransparent() {
  std::fill(r_.begin(), r_.end(), 0.0f);
  std::fill(g_.begin(), g_.end(), 0.0f);
  std::fill(b_.begin(), b_.end(), 0.0f);
  std::fill(a_.begin(), a_.end(), 0.0f);
  premultiplied_ = true;
}

Canvas Canvas::Reduce(int factor) const {
  factor = std::max(1, factor);
  // Columns and rows that do not fill a whole block are dropped: 803 wide at factor 4 gives 200.
  Canvas out(width_ / factor, height_ / factor);
  out.premultiplied_ = premultiplied_;
  const float n = float(factor * factor);
  for (int y = 0; y < out.height_; ++y)
    for (int x = 0; x < out.width_; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < factor; ++sy)
        for (int sx = 0; sx < factor; ++sx) {
          const size_t s = size_t(y * factor + sy) * width_ + x * factor + sx;
          // Averaged by weight of cover, so a transparent edge does not darken the colour.
          const float w = premultiplied_ ? 1.0f : a_[s];
          r += r_[s] * w, g += g_[s] * w, b += b_[s] * w, a += a_[s];
        }
      const size_t d = size_t(y) * out.width_ + x;
      // Plain colours are divided by the summed alpha: one opaque red pixel among three clear ones
      // gives full red with alpha 0.25. The small floor keeps a fully clear block from dividing by
      // zero.
      const float norm = premultiplied_ ? n : std::max(a, 1e-6f);
      out.r_[d] = r / norm, out.g_[d] = g / norm, out.b_[d] = b / norm, out.a_[d] = a / n;
    }
  return out;
}

void Canvas::FadeBottom(int rows) {
  for (int y = std::max(0, height_ - rows); y < height_; ++y) {
    // For rows = 3 the factors are 3/4, 2/4 and 1/4, so the last row is faint but not quite gone.
    const float k = float(height_ - y) / float(rows + 1);
    for (int x = 0; x < width_; ++x) {
      const size_t i = size_t(y) * width_ + x;
      a_[i] *= k;
      // Premultiplied colours fade with their cover.
      if (premultiplied_) r_[i] *= k, g_[i] *= k, b_[i] *= k;
    }
  }
}

void Canvas::Grey(int left, int top, int right, int bottom, float amount) {
  for (int y = std::max(0, top); y < std::min(height_, bottom); ++y)
    for (int x = std::max(0, left); x < std::min(width_, right); ++x) {
      const size_t k = size_t(y) * width_ + x;
      const float l = 0.3f * r_[k] + 0.59f * g_[k] + 0.11f * b_[k];
      // The grey aimed at is itself darker for a larger amount. White at 0.5 aims at 0.825 and
      // moves half the way, to 0.9125.
      const float t = l * (1.0f - 0.35f * amount);
      r_[k] += (t - r_[k]) * amount;
      g_[k] += (t - g_[k]) * amount;
      b_[k] += (t - b_[k]) * amount;
    }
}

Canvas Canvas::Wrapped(int band) const {
  // At most half the width, so the mixed columns fit in the shortened picture. A band of 0 skips
  // the loop below and with it the division by band.
  band = std::clamp(band, 0, width_ / 2);
  Canvas out = Crop(0, 0, width_ - band, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < band; ++x) {
      const float t = float(x) / float(band);  // 0: the cut-off band's first column, 1: the picture's own
      const size_t to = size_t(y) * size_t(out.width_) + size_t(x);
      // For width 800 and band 100, column 0 becomes source column 700, which follows the new last
      // column, 699. Column 50 is half 750 and half 50.
      const size_t own = size_t(y) * size_t(width_) + size_t(x), over = own + size_t(width_ - band);
      out.r_[to] = r_[over] + (r_[own] - r_[over]) * t;
      out.g_[to] = g_[over] + (g_[own] - g_[over]) * t;
      out.b_[to] = b_[over] + (b_[own] - b_[over]) * t;
      out.a_[to] = a_[over] + (a_[own] - a_[over]) * t;
    }
  return out;
}

Canvas Canvas::Crop(int left, int top, int width, int height) const {
  Canvas out(width, height);
  out.premultiplied_ = premultiplied_;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Positions outside the source repeat its nearest edge pixel, so the result has the full
      // size asked for. The source needs at least one pixel.
      const int sx = std::clamp(left + x, 0, width_ - 1), sy = std::clamp(top + y, 0, height_ - 1);
      const size_t s = size_t(sy) * width_ + sx, d = size_t(y) * width + x;
      out.r_[d] = r_[s];
      out.g_[d] = g_[s];
      out.b_[d] = b_[s];
      out.a_[d] = a_[s];
    }
  return out;
}

void Canvas::ToImage(CImage& image) const {
  image.Create(width_, height_, 32);
  // A 4x4 ordered dither hides the steps of the 8-bit gradients.
  static const float bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  auto q = [](float v, float d) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f + d), 0L, 255L)); };
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = image.GetPixelAddress(0, y);
    for (int x = 0; x < width_; ++x, p += 4) {
      const size_t k = size_t(y) * width_ + x;
      // Runs from -0.47 to about +0.47, less than half a step, so exact byte values stay as they
      // are. A value of 100.5 becomes 101 at 8 of the 16 positions and 100 at the others, and so
      // keeps its average.
      const float d = bayer[y & 3][x & 3] / 16.0f - 0.47f;
      // Multiplied colours are divided by alpha again. Nearly clear pixels are left as they are,
      // as the division would blow up tiny values.
      const float un = premultiplied_ && a_[k] > 1e-4f ? 1.0f / a_[k] : 1.0f;
      p[0] = q(b_[k] * un, d);
      p[1] = q(g_[k] * un, d);
      p[2] = q(r_[k] * un, d);
      // Alpha gets no dither, so even areas of cover stay even.
      p[3] = q(a_[k], 0.0f);
    }
  }
}

bool Canvas::SavePNG(const std::string& path) const {
  CImage image;
  ToImage(image);
  return image.SavePNG(path);
}
