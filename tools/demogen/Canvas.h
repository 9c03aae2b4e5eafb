// A picture being painted: red, green, blue and alpha as floats 0..1, with
// the painting steps of the picture descriptions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demogen/Plane.h"

class CImage;

struct Colour {
  float r = 0, g = 0, b = 0;
  // "#rrggbb"; false when the text is not of that form.
  static bool Parse(const std::string& text, Colour& out);
};

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Top to bottom through evenly spaced colours; alpha becomes 1.
  void VerticalGradient(const std::vector<Colour>& stops);
  // Paints colour over the canvas where the plane covers it, scaled by opacity.
  void Paint(const Plane& coverage, Colour colour, float opacity, int offsetX = 0, int offsetY = 0);
  // A vertical gradient from top to bottom colour, painted through the plane.
  void PaintGradient(const Plane& coverage, Colour top, Colour bottom, float y0, float y1, float opacity);
  // Light added on top (a glow); the plane may exceed 1.
  void AddLight(const Plane& amount, Colour colour, float strength, int offsetX = 0, int offsetY = 0);
  void Grain(float amount, uint32_t seed);
  void Vignette(float strength);
  // Transparency where the plane is empty: alpha = coverage.
  void SetAlpha(const Plane& coverage);

  // Clears to transparent black; painting then composes as over a glass
  // pane, and the picture is written with its colours taken back out of the
  // alpha, so soft edges keep their colour.
  void ClearTransparent();
  // Averages factor x factor blocks: a picture painted large, made small.
  Canvas Reduce(int factor) const;
  // Fades the bottom `rows` rows out to transparent, evenly.
  void FadeBottom(int rows);
  // Mixes a rectangle towards its grey and darkens it (amount 0..1).
  void Grey(int left, int top, int right, int bottom, float amount);

  Canvas Crop(int left, int top, int width, int height) const;
  // The picture less its last `band` columns, its first `band` columns mixed
  // from those (all of them at the left edge, none at the band's end), so that
  // its right edge runs on into its left: it wraps around its width.
  Canvas Wrapped(int band) const;
  // Copies `part` in unblended with its top-left at (left, top), clipped to the canvas.
  void Place(const Canvas& part, int left, int top);
  // 32-bit picture; opaque unless the canvas's alpha says otherwise.
  void ToImage(CImage& image) const;
  bool SavePNG(const std::string& path) const;

 private:
  // Colour over pixel k with coverage a.
  void Over(size_t k, Colour c, float a);
  int width_, height_;
  std::vector<float> r_, g_, b_, a_;
  bool premultiplied_ = false;
};
