/*
 * Carries out the panel steps of a description, given as words with the step's name first: cutting
 * the canvas's alpha, painting a frame or a filled rectangle, and drawing a captioned chip.
 * IsPanelStep tells whether a name belongs here and RunPanelStep hands the words to the matching
 * function. Each function checks its words before it changes the canvas, and on a mistake returns
 * false with the expected form or the bad shape in error. Steps paint over what is already there,
 * so their order matters.
 */
#include "tools/demogen/PanelSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/demogen/Canvas.h"
#include "tools/demogen/TextPainter.h"

namespace {

// Text that is not a number reads as 0 and raises no error.
float F(const std::string& s) { return static_cast<float>(std::atof(s.c_str())); }

// Splits a shape word at its colons: "rect:10:10:90:50:8:1" gives seven fields, the name included.
std::vector<std::string> Fields(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string f;
  while (std::getline(in, f, ':')) out.push_back(f);
  return out;
}

bool Fail(std::string& error, const std::string& what) {
  error = what;
  return false;
}

// A filled shape minus the same shape moved in by width. The inner corner shrinks by width too, 8
// becoming 5 for a width of 3, which keeps the band even around the bend; the floor at 0 covers
// bands wider than the corner.
Plane RingPlane(int w, int h, float l, float t, float r, float b, float corner, float width) {
  Plane outer(w, h), inner(w, h);
  outer.AddRoundRect(l, t, r, b, corner, 0.7f);
  inner.AddRoundRect(l + width, t + width, r - width, b - width, std::max(0.0f, corner - width), 0.7f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) outer.Ref(x, y) = std::max(0.0f, outer.At(x, y) - inner.At(x, y));
  return outer;
}

// The text's ink centred on (cx, cy) of a w x h plane.
Plane Centred(const Plane& text, int w, int h, float cx, float cy) {
  // Bounds of the pixels above 0.02, so that empty margins in the rendered text don't shift it.
  // Text without ink leaves l >= r and yields a blank plane.
  int l = text.Width(), t = text.Height(), r = 0, b = 0;
  for (int y = 0; y < text.Height(); ++y)
    for (int x = 0; x < text.Width(); ++x)
      if (text.At(x, y) > 0.02f) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
  Plane out(w, h);
  if (l >= r) return out;
  // Ink from 4 to 24 has its middle at 14; centred on 50 it moves by 36. Whatever then falls
  // outside the plane is dropped.
  const int ox = static_cast<int>(std::lround(cx - (l + r) / 2.0f)), oy = static_cast<int>(std::lround(cy - (t + b) / 2.0f));
  for (int y = 0; y < text.Height(); ++y)
    for (int x = 0; x < text.Width(); ++x) {
      const int px = x + ox, py = y + oy;
      if (px >= 0 && py >= 0 && px < w && py < h) out.Ref(px, py) = text.At(x, y);
    }
  return out;
}

bool Cutout(Canvas& c, const std::vector<std::string>& w, std::string& error) {
  if (w.size() < 2) return Fail(error, "cutout OUTSIDE SHAPE...");
  const int W = c.Width(), H = c.Height();
  Plane alpha(W, H, std::clamp(F(w[1]), 0.0f, 1.0f));
  for (size_t i = 2; i < w.size(); ++i) {
    const std::vector<std::string> f = Fields(w[i]);
    Plane shape(W, H);
    float value = 0;
    if (f.size() == 7 && f[0] == "rect") {
      shape.AddRoundRect(F(f[1]), F(f[2]), F(f[3]), F(f[4]), F(f[5]), 0.7f);
      value = F(f[6]);
    } else if (f.size() == 6 && f[0] == "ellipse") {
      shape.AddEllipse(F(f[1]), F(f[2]), F(f[3]), F(f[4]), 0.7f);
      value = F(f[5]);
    } else {
      return Fail(error, "bad cutout shape " + w[i]);
    }
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const float cov = std::clamp(shape.At(x, y), 0.0f, 1.0f);
        float& a = alpha.Ref(x, y);
        // A value of 0 or more raises alpha to at least that much, and a negative one cuts it:
        // -0.5 at full coverage turns 0.8 into 0.4, and -1 clears it. Later shapes work on the
        // result of earlier ones, so a hole must follow the shape it pierces.
        a = value >= 0 ? std::max(a, cov * value) : a * (1.0f - cov * std::min(1.0f, -value));
      }
  }
  // Set once the whole list has been read, so a bad shape leaves the canvas's alpha as it was.
  c.SetAlpha(alpha);
  return true;
}

bool Frame(Canvas& c, const std::vector<std::string>& w, std::string& error) {
  Colour col;
  // The count is tested first because the colour word may be read only if it exists.
  if (w.size() != 9 || !Colour::Parse(w[7], col)) return Fail(error, "frame L T R B CORNER WIDTH #colour OPACITY");
  c.Paint(RingPlane(c.Width(), c.Height(), F(w[1]), F(w[2]), F(w[3]), F(w[4]), F(w[5]), F(w[6])), col, F(w[8]));
  return true;
}

bool Fill(Canvas& c, const std::vector<std::string>& w, std::string& error) {
  Colour col;
  if (w.size() != 8 || !Colour::Parse(w[6], col)) return Fail(error, "fill L T R B CORNER #colour OPACITY");
  Plane shape(c.Width(), c.Height());
  shape.AddRoundRect(F(w[1]), F(w[2]), F(w[3]), F(w[4]), F(w[5]), 0.7f);
  c.Paint(shape, col, F(w[7]));
  return true;
}

bool Chip(Canvas& c, const std::vector<std::string>& w, std::string& error) {
  if (w.size() < 6 || w.size() > 7) return Fail(error, "chip X Y W H CAPTION [lit=1]");
  const int x = std::atoi(w[1].c_str()), y = std::atoi(w[2].c_str()), cw = std::atoi(w[3].c_str()),
            ch = std::atoi(w[4].c_str());
  const bool lit = w.size() == 7 && w[6] == "lit=1";
  if (cw < 12 || ch < 12) return Fail(error, "chip too small");
  Colour top{}, bottom{}, gold{}, cream{}, ember{}, black{0, 0, 0};
  Colour::Parse(lit ? "#c2543a" : "#2e2452", top);
  Colour::Parse(lit ? "#6e1f26" : "#151029", bottom);
  Colour::Parse(lit ? "#ffe6a0" : "#c9a35a", gold);
  Colour::Parse(lit ? "#ffffff" : "#f4e7c9", cream);
  Colour::Parse("#ff9c3a", ember);
  const float inset = 1.5f, corner = ch / 2.6f;
  Plane shape(cw, ch);
  shape.AddRoundRect(inset, inset, cw - inset, ch - inset, corner, 0.7f);
  // Paint takes one colour per call, so the gradient goes down row by row. With a height of 30,
  // row 15 gives (15 - 1.5) / 27 = 0.5, midway between top and bottom.
  for (int row = 0; row < ch; ++row) {
    Plane line(cw, 1);
    for (int col = 0; col < cw; ++col) line.Ref(col, 0) = shape.At(col, row);
    const float t = std::clamp((row - inset) / (ch - 2 * inset), 0.0f, 1.0f);
    c.Paint(line, Colour{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t},
            0.96f, x, y + row);
  }
  if (lit) {
    Plane glow = shape;
    glow.Blur(3.0f);
    c.AddLight(glow, ember, 0.45f, x, y);
  }
  c.Paint(RingPlane(cw, ch, inset, inset, cw - inset, ch - inset, corner, 1.2f), gold, lit ? 1.0f : 0.85f, x, y);
  // The letter size follows the height, 17 for a chip of 30, and never drops below 10.
  TextPainter font("IPAPMincho", std::max(10, ch - 13));
  Plane text = Centred(font.Render(w[5], 1.0f), cw, ch, cw / 2.0f, ch / 2.0f);
  Plane shadow = text;
  shadow.Blur(1.5f);
  c.Paint(shadow, black, 0.8f, x + 1, y + 1);
  c.Paint(text, cream, 1.0f, x, y);
  return true;
}

}  // namespace

bool IsPanelStep(const std::string& step) { return step == "cutout" || step == "frame" || step == "fill" || step == "chip"; }

// Needs at least one word, and a name IsPanelStep accepts: any name not matched above the last
// line is run as a chip.
bool RunPanelStep(Canvas& canvas, const std::vector<std::string>& words, std::string& error) {
  const std::string& k = words[0];
  if (k == "cutout") return Cutout(canvas, words, error);
  if (k == "frame") return Frame(canvas, words, error);
  if (k == "fill") return Fill(canvas, words, error);
  return Chip(canvas, words, error);
}
