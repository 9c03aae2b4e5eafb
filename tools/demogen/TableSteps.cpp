/*
 * Paints card sheets, rows of text and greyed rectangles onto a canvas that the caller owns.
 * RunTableStep picks a handler by the first word, and the handler checks its arguments, draws, and
 * gives false with a reason when they do not fit. IsTableStep has to be asked first, because
 * RunTableStep treats a word it does not know as `grey`. Rows does the most work: it renders each
 * text to a coverage plane, measures the ink, places it in its row and paints it over an optional
 * halo.
 */
#include "tools/demogen/TableSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/demogen/Canvas.h"
#include "tools/demogen/HanafudaPainter.h"
#include "tools/demogen/TextPainter.h"

namespace {

constexpr int kSheetColumns = 13, kSmallColumns = 12, kRanks = 4;

bool Fail(std::string& error, const std::string& what) {
  error = what;
  return false;
}

// Text that is not a number becomes 0, here and in F, so CellSize turns a mistyped cell size away
// as too small.
int I(const std::string& s) { return std::atoi(s.c_str()); }
float F(const std::string& s) { return static_cast<float>(std::atof(s.c_str())); }

// "inset=12" with the key "inset" gives "12". A missing option and an empty value both give "",
// which F reads as 0.
std::string Option(const std::vector<std::string>& w, const std::string& key) {
  for (const auto& s : w)
    if (s.rfind(key + "=", 0) == 0) return s.substr(key.size() + 1);
  return "";
}

// A word with '=' anywhere in it counts as an option. The others keep their order, since Rows
// finds its arguments by position.
std::vector<std::string> Positional(const std::vector<std::string>& w) {
  std::vector<std::string> out;
  for (const auto& s : w)
    if (s.find('=') == std::string::npos) out.push_back(s);
  return out;
}

// The canvas must fit the grid exactly: 13 columns of 80 x 120 cells need 1040 x 480. The caller
// may use cw and ch only after a true result.
bool CellSize(const Canvas& c, const std::vector<std::string>& w, int columns, int& cw, int& ch, std::string& error) {
  if (w.size() != 3) return Fail(error, w[0] + " CELL_WIDTH CELL_HEIGHT");
  cw = I(w[1]), ch = I(w[2]);
  if (cw < 8 || ch < 8) return Fail(error, "cells too small");
  if (c.Width() != cw * columns || c.Height() != ch * kRanks)
    return Fail(error, "the canvas must be " + std::to_string(cw * columns) + " x " + std::to_string(ch * kRanks));
  return true;
}

bool Sheet(Canvas& c, const std::vector<std::string>& w, std::string& error) {
  int cw, ch;
  if (!CellSize(c, w, kSheetColumns, cw, ch, error)) return false;
  // Clearing has to come before the cards, as it wipes the canvas. Rows 1 and 2 of the last column
  // get no painting after it.
  c.ClearTransparent();
  for (int month = 1; month <= 12; ++month)
    for (int rank = 0; rank < kRanks; ++rank)
      PaintCard(c, (month - 1) * cw, rank * ch, cw, ch, CardCell::Face, month, rank, true);
  PaintCard(c, 12 * cw, 0, cw, ch, CardCell::Back, 0, 0, true);
  PaintCard(c, 12 * cw, 3 * ch, cw, ch, CardCell::Shadow, 0, 0, true);
  return true;
}

bool Small(Canvas& c, const std::vector<std::string>& w, std::string& error) {
  int cw, ch;
  if (!CellSize(c, w, kSmallColumns, cw, ch, error)) return false;
  for (int month = 1; month <= 12; ++month)
    for (int rank = 0; rank < kRanks; ++rank)
      PaintCard(c, (month - 1) * cw, rank * ch, cw, ch, CardCell::Face, month, rank, false);
  return true;
}

// The ink's horizontal extent and vertical middle.
void Extent(const Plane& p, int& l, int& r, float& mid) {
  // The bounds start inside out, so the first inked pixel sets all four. Right and bottom are
  // exclusive: ink in columns 3 to 9 gives l = 3 and r = 10.
  int t = p.Height(), b = 0;
  l = p.Width(), r = 0;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (p.At(x, y) > 0.02f) l = std::min(l, x), r = std::max(r, x + 1), t = std::min(t, y), b = std::max(b, y + 1);
  // A plane without ink gives zeros instead of the inverted starting bounds.
  if (l >= r) l = r = 0, t = b = 0;
  mid = (t + b) / 2.0f;
}

bool Rows(Canvas& c, const std::vector<std::string>& all, std::string& error) {
  const std::vector<std::string> w = Positional(all);
  Colour colour;
  if (w.size() < 5 || !Colour::Parse(w[3], colour)) return Fail(error, "rows \"FACE\" SIZE #colour \"TEXT\"...");
  // The texts start at index 4, and the size check above guarantees at least one, so the division
  // below never meets zero. A canvas 96 high with three texts has rows of 32.
  const int rows = static_cast<int>(w.size()) - 4;
  const int rowH = c.Height() / rows;
  if (rowH < 4 || c.Height() % rows != 0) return Fail(error, "the canvas's height must divide evenly into the rows");
  const std::string align = Option(all, "align").empty() ? "center" : Option(all, "align");
  const float inset = F(Option(all, "inset")), spacing = F(Option(all, "spacing"));
  const bool bold = F(Option(all, "bold")) > 0;
  Colour outline{};
  float outlineRadius = 0, outlineStrength = 0;
  if (!Option(all, "outline").empty()) {
    std::stringstream in(Option(all, "outline"));
    std::string col, rad, str;
    std::getline(in, col, ':'), std::getline(in, rad, ':'), std::getline(in, str, ':');
    if (!Colour::Parse(col, outline)) return Fail(error, "bad outline");
    // A missing strength reads as 0, which leaves the outline out.
    outlineRadius = F(rad), outlineStrength = F(str);
  }
  TextPainter font(w[1], I(w[2]));
  for (int i = 0; i < rows; ++i) {
    const std::string& text = w[4 + i];
    // The row stays blank but keeps its place, as positions come from i.
    if (text.empty()) continue;
    Plane glyphs = font.Render(text, spacing);
    if (glyphs.Width() == 0) return Fail(error, "text cannot be drawn: " + text);
    if (bold) {
      // The copy matters: each pixel takes the larger of itself and its original left neighbour,
      // which thickens strokes by one pixel. Done in place, ink would smear along the whole row.
      Plane wide = glyphs;
      for (int y = 0; y < glyphs.Height(); ++y)
        for (int x = 1; x < glyphs.Width(); ++x) wide.Ref(x, y) = std::max(glyphs.At(x, y), glyphs.At(x - 1, y));
      glyphs = wide;
    }
    int l, r;
    float mid;
    Extent(glyphs, l, r, mid);
    // Centres the ink, not the plane. With a canvas of 200 and ink from 3 to 103, x is 50 - 3 = 47
    // and the ink starts at 50.
    float x = (c.Width() - (r - l)) / 2.0f - l;
    if (align == "left") x = inset - l;
    if (align == "right") x = c.Width() - inset - r;
    const int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(i * rowH + rowH / 2.0f - mid));
    // Clipped to its own row, so that no glyph spills into the next one.
    Plane ink(c.Width(), rowH);
    for (int y = 0; y < glyphs.Height(); ++y)
      for (int gx = 0; gx < glyphs.Width(); ++gx) {
        const int px = gx + ox, py = y + oy - i * rowH;
        if (px >= 0 && py >= 0 && px < c.Width() && py < rowH) ink.Ref(px, py) = glyphs.At(gx, y);
      }
    if (outlineStrength > 0) {
      // Blurring spreads the ink and the strength hardens it again: at strength 3, a coverage of
      // 0.3 becomes 0.9 and 0.5 is capped at 1. The halo is painted first so that the letters lie
      // on top of it.
      Plane halo = ink;
      halo.Blur(outlineRadius);
      for (float& v : halo.Values()) v = std::min(1.0f, v * outlineStrength);
      c.Paint(halo, outline, 1.0f, 0, i * rowH);
    }
    c.Paint(ink, colour, 1.0f, 0, i * rowH);
  }
  return true;
}

bool Grey(Canvas& c, const std::vector<std::string>& w, std::string& error) {
  if (w.size() != 6) return Fail(error, "grey L T R B AMOUNT");
  c.Grey(I(w[1]), I(w[2]), I(w[3]), I(w[4]), std::clamp(F(w[5]), 0.0f, 1.0f));
  return true;
}

}  // namespace

// A step added here needs its own branch in RunTableStep, or it would run as `grey`.
bool IsTableStep(const std::string& step) {
  return step == "transparent" || step == "hanafuda" || step == "smallcards" || step == "rows" || step == "grey";
}

bool RunTableStep(Canvas& canvas, const std::vector<std::string>& words, std::string& error) {
  const std::string& k = words[0];
  if (k == "transparent") {
    canvas.ClearTransparent();
    return true;
  }
  if (k == "hanafuda") return Sheet(canvas, words, error);
  if (k == "smallcards") return Small(canvas, words, error);
  if (k == "rows") return Rows(canvas, words, error);
  return Grey(canvas, words, error);
}
