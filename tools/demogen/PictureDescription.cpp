/*
 * Turns a text description into PNG pictures: each line is split into words and handed to one
 * Runner, which keeps the canvas and the listed buttons from line to line. Many drawing steps
 * build a coverage plane and paint it, or add it as light, at once. Buttons, labels and items are
 * only collected; their plain looks reach the canvas at the first buttons, save or savelit step,
 * which also writes the lit pictures and item masks. They have to be listed before that step, and
 * a canvas step has to come first. The first failing line ends the run.
 */
#include "tools/demogen/PictureDescription.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "tools/demogen/Canvas.h"
#include "tools/demogen/PanelSteps.h"
#include "tools/demogen/TableSteps.h"
#include "tools/demogen/TextPainter.h"

// Clears words first, so the caller can reuse one vector; a blank or comment line leaves it empty
// and still returns true. A "#" opens a comment only at the start of a word, and only when no hex
// digit follows it.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // "#" followed by a blank starts a comment; "#rrggbb" is a colour.
    if (i >= line.size() || (line[i] == '#' && (i + 1 >= line.size() || !std::isxdigit(uint8_t(line[i + 1]))))) break;
    std::string word;
    // A quote opens a quoted word only as the word's first character, so align="left" keeps its
    // quote marks. An empty pair of quotes yields an empty word, which holds its place among the
    // positional values.
    if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      word = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(word);
  }
  return true;
}

namespace {

// Margin in pixels between a button's picture and its visible plate. It leaves room for the glow
// and the shadow, and the masks use the same inset, so the hit area follows the plate and not the
// picture.
constexpr float kButtonInset = 7.0f;
constexpr float kButtonCorner = 12.0f;
const char* const kCaptionFace = "IPAPMincho";
const char* const kSubCaptionFace = "IPAPGothic";

// x, y, w and h give the whole picture in canvas pixels. On a plate the visible shape lies
// kButtonInset inside it; a slim label fills nearly all of it.
struct Button {
  std::string file;  // "-": no picture of its own
  int x, y, w, h;
  std::string caption, sub;
  bool slim = false;  // a label rather than a plate
};

// The rectangle is in canvas pixels with right and bottom exclusive, and sets the size of the mask
// picture. The plate's position is in canvas pixels too, not relative to the rectangle.
struct Item {
  std::string mask;
  int left, top, right, bottom;
  Button plate;
};

// Small deterministic generator for the scattered shapes.
struct Random {
  // Each draw advances this state, so adding, dropping or reordering a draw changes every later
  // shape from the same seed.
  uint32_t s;
  explicit Random(uint32_t seed) : s(seed * 2654435761u + 1u) {}
  float Next() {
    s = s * 1664525u + 1013904223u;
    // The upper 24 bits divided by 2^24 fit a float exactly, so the result is at least 0 and
    // always below 1.
    return (s >> 8) / float(1 << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

Colour Mix(Colour a, Colour b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The ink's bounding box of a coverage plane.
void InkBox(const Plane& p, int& l, int& t, int& r, int& b) {
  // Starts from an inverted box, so the first inked pixel sets all four sides; right and bottom
  // end up one past the last ink. If no pixel passes the threshold, l stays above r or equal to it
  // and the box becomes all zeros.
  l = p.Width(), t = p.Height(), r = 0, b = 0;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (p.At(x, y) > 0.02f) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
  if (l >= r) l = t = r = b = 0;
}

// A plane of `w` x `h` with the text's ink centred on (cx, cy) or, for
// left alignment, starting at x = cx.
Plane PlaceText(const Plane& text, int w, int h, float cx, float cy, bool centre) {
  int l, t, r, b;
  InkBox(text, l, t, r, b);
  // The shift is rounded to whole pixels, so the glyphs are copied without resampling. With ink
  // from 10 to 50 and cx = 100, ox is 100 - 30 = 70 and the ink lands on 80 to 120. Centring on
  // the ink and not on the plane ignores any empty border around the glyphs.
  const int ox = static_cast<int>(std::lround(centre ? cx - (l + r) / 2.0f : cx - l));
  const int oy = static_cast<int>(std::lround(cy - (t + b) / 2.0f));
  Plane out(w, h);
  for (int y = 0; y < text.Height(); ++y)
    for (int x = 0; x < text.Width(); ++x) {
      const int px = x + ox, py = y + oy;
      // Pixels shifted beyond the target plane are dropped, so a text that is too long is cut at
      // the edge.
      if (px >= 0 && py >= 0 && px < w && py < h) out.Ref(px, py) = text.At(x, y);
    }
  return out;
}

// Subtracts a smaller rounded rectangle from a larger one. The corner shrinks by as much as the
// edge moves inwards, which keeps the curves concentric: inset 11 and width 0.8 give an outer
// corner of 12 - 4 = 8 and an inner one of 7.2.
Plane Ring(int w, int h, float inset, float width) {
  Plane outer(w, h), inner(w, h);
  outer.AddRoundRect(inset, inset, w - inset, h - inset, kButtonCorner - (inset - kButtonInset), 0.7f);
  inner.AddRoundRect(inset + width, inset + width, w - inset - width, h - inset - width,
                     kButtonCorner - (inset - kButtonInset) - width, 0.7f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) outer.Ref(x, y) = std::max(0.0f, outer.At(x, y) - inner.At(x, y));
  return outer;
}

// One button's look painted onto the canvas with its picture's top-left at (ox, oy).
void PaintButton(Canvas& c, const Button& b, int ox, int oy, bool lit) {
  // The layers go on from back to front: glow or shadow, body, sheen, rings, caption. The glow and
  // shadow spread past the plate, so they have to be painted before the body covers their middle.
  const int w = b.w, h = b.h;
  Plane shape(w, h);
  shape.AddRoundRect(kButtonInset, kButtonInset, w - kButtonInset, h - kButtonInset, kButtonCorner, 0.7f);
  Colour black{0, 0, 0}, gold{}, paleGold{}, cream{}, white{1, 1, 1}, ember{};
  Colour::Parse("#c9a35a", gold);
  Colour::Parse("#ffe6a0", paleGold);
  Colour::Parse("#f4e7c9", cream);
  Colour::Parse("#ff9c3a", ember);
  if (lit) {
    Plane glow = shape;
    glow.Blur(7.0f);
    c.AddLight(glow, ember, 1.1f, ox, oy);
  } else {
    Plane shadow(w, h);
    shadow.AddRoundRect(kButtonInset + 1, kButtonInset + 3, w - kButtonInset + 1, h - kButtonInset + 3, kButtonCorner, 0.7f);
    shadow.Blur(4.0f);
    c.Paint(shadow, black, 0.55f, ox, oy);
  }
  // Lacquered body: deep indigo at rest, warm vermilion when lit.
  Colour top{}, bottom{};
  Colour::Parse(lit ? "#c2543a" : "#3a2d5c", top);
  Colour::Parse(lit ? "#6e1f26" : "#1a1430", bottom);
  Plane sheen(w, h);
  sheen.AddEllipse(w / 2.0f, kButtonInset, w / 2.0f - kButtonInset, (h - 2 * kButtonInset) * 0.45f, 6.0f);
  // Multiplying by the plate's coverage clips the highlight, whose soft upper half would otherwise
  // spill over the plate's top edge.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sheen.Ref(x, y) *= shape.At(x, y);
  // Body colours through the shape, one scanline at a time.
  for (int y = 0; y < h; ++y) {
    Plane row(w, 1);
    for (int x = 0; x < w; ++x) row.Ref(x, 0) = shape.At(x, y);
    // The blend runs over the visible plate only, from 0 at its top to 1 at its bottom; rows in
    // the margin are clamped. The callers' minimum height of 22 keeps the divisor at 8 or more.
    const float t = std::clamp((y - kButtonInset) / (h - 2 * kButtonInset), 0.0f, 1.0f);
    c.Paint(row, Mix(top, bottom, t), 0.95f, ox, oy + y);
  }
  c.AddLight(sheen, white, lit ? 0.22f : 0.12f, ox, oy);
  c.Paint(Ring(w, h, kButtonInset, 1.6f), lit ? paleGold : gold, lit ? 1.0f : 0.85f, ox, oy);
  c.Paint(Ring(w, h, kButtonInset + 4.0f, 0.8f), lit ? paleGold : gold, lit ? 0.6f : 0.35f, ox, oy);

  // An empty caption ends here with the body and rings painted, which is how the plate step gets
  // its bare plate.
  if (b.caption.empty()) return;
  const bool hasSub = !b.sub.empty();
  // Three bytes count as one character, which fits Japanese text in UTF-8. For w = 150, h = 60 and
  // a caption of 12 bytes, the width allows 120 / 4 = 30 and the height 60 / 4 = 15, so the size
  // is 15. The result stays between 14 and 30.
  const int captionSize = std::clamp(std::min(h / 4, (w - 30) / std::max<int>(1, int(b.caption.size() / 3))), 14, 30);
  TextPainter captionFont(kCaptionFace, captionSize);
  // With a subcaption the caption moves up 7 pixels to make room. At h = 60 and size 15 the
  // caption is centred at 23 and the subcaption at 30 + 7.5 + 6 = 43.5.
  Plane caption = PlaceText(captionFont.Render(b.caption, 1.0f), w, h, w / 2.0f, h / 2.0f - (hasSub ? 7.0f : 0.0f), true);
  Plane captionShadow = caption;
  captionShadow.Blur(2.0f);
  c.Paint(captionShadow, black, 0.8f, ox + 1, oy + 2);
  if (lit) {
    Plane halo = caption;
    halo.Blur(5.0f);
    c.AddLight(halo, paleGold, 1.4f, ox, oy);
  }
  c.Paint(caption, lit ? white : cream, 1.0f, ox, oy);
  if (hasSub) {
    TextPainter subFont(kSubCaptionFace, 11);
    Plane sub = PlaceText(subFont.Render(b.sub, 1.5f), w, h, w / 2.0f, h / 2.0f + captionSize / 2.0f + 6.0f, true);
    c.Paint(sub, lit ? paleGold : gold, 0.95f, ox, oy);
  }
}

// A slim button: a lacquered pill with a gilt edge of its own and cream
// lettering well inside it; lit, vermilion with white lettering. Each
// button's frame is its own, so no caption can cross a shared plate's edge.
void PaintLabel(Canvas& c, const Button& b, int ox, int oy, bool lit) {
  Colour gold{}, paleGold{}, cream{}, white{1, 1, 1}, ember{}, top{}, bottom{};
  Colour::Parse("#c9a35a", gold);
  Colour::Parse("#ffe6a0", paleGold);
  Colour::Parse("#f4e7c9", cream);
  Colour::Parse("#ff9c3a", ember);
  Colour::Parse(lit ? "#c2543a" : "#3a2d5c", top);
  Colour::Parse(lit ? "#6e1f26" : "#1a1430", bottom);
  // Half the height rounds the ends fully; AddRoundRect cuts the radius down to what the slightly
  // smaller shape allows.
  const float radius = b.h / 2.0f;
  Plane shape(b.w, b.h);
  shape.AddRoundRect(0.5f, 0.5f, b.w - 0.5f, b.h - 0.5f, radius, 0.7f);
  for (int y = 0; y < b.h; ++y) {
    Plane row(b.w, 1);
    for (int x = 0; x < b.w; ++x) row.Ref(x, 0) = shape.At(x, y);
    c.Paint(row, Mix(top, bottom, std::clamp(y / float(std::max(1, b.h - 1)), 0.0f, 1.0f)), 0.95f, ox, oy + y);
  }
  if (lit) {
    // Unlike on a plate, the glow is added over the body, and weakly: the label fills its picture,
    // leaving almost no margin for light around it.
    Plane glow = shape;
    glow.Blur(3.0f);
    c.AddLight(glow, ember, 0.35f, ox, oy);
  }
  Plane inner(b.w, b.h), ring = shape;
  // The inner edge sits 1.3 pixels inside the outer one (1.8 - 0.5), and its radius is reduced by
  // the same 1.3, so the gilt edge keeps an even width around the ends.
  inner.AddRoundRect(1.8f, 1.8f, b.w - 1.8f, b.h - 1.8f, radius - 1.3f, 0.7f);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) ring.Ref(x, y) = std::max(0.0f, shape.At(x, y) - inner.At(x, y));
  c.Paint(ring, lit ? paleGold : gold, 1.0f, ox, oy);
  TextPainter font(kCaptionFace, std::max(9, b.h - 7));
  Plane text = PlaceText(font.Render(b.caption, 1.0f), b.w, b.h, b.w / 2.0f, b.h / 2.0f, true);
  c.Paint(text, lit ? white : cream, 1.0f, ox, oy);
}

void PaintLook(Canvas& c, const Button& b, int ox, int oy, bool lit) {
  if (b.slim)
    PaintLabel(c, b, ox, oy, lit);
  else
    PaintButton(c, b, ox, oy, lit);
}

bool PlainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name[0] != '.';
}

// Carries out the steps in order on one current canvas. Its state outlives the single line, so the
// result of a step depends on the ones before it.
class Runner {
 public:
  Runner(std::string outDir) : outDir_(std::move(outDir)) {}

  // Runs one step; w must hold at least the step's name, which Run ensures by skipping empty
  // lines. Returns false with the reason in error.
  bool Line(const std::vector<std::string>& w, std::string& error) {
    const std::string& k = w[0];
    // Entries are flat names in their archive; nothing is written outside the output folder.
    const bool writes = k == "save" || k == "mask" || k == "button" || k == "item" || k == "label" || k == "savelit";
    // A missing name passes here and is left to the step's own check of its word count.
    if (writes && w.size() > 1 && !PlainName(w[1]) && !(k == "button" && w[1] == "-"))
      return Fail(error, "not a plain file name: " + w[1]);
    if (k == "canvas") {
      if (!Count(w, 3, error)) return false;
      canvas_ = std::make_unique<Canvas>(Int(w[1]), Int(w[2]));
      // Buttons and items belong to one canvas. Resetting them lets a description paint several
      // pictures in turn without the earlier picture's buttons showing up in the next.
      buttons_.clear();
      items_.clear();
      buttonsPainted_ = false;
      return canvas_->Width() > 0 && canvas_->Height() > 0 ? true : Fail(error, "bad canvas size");
    }
    if (!canvas_) return Fail(error, "no canvas yet");
    Canvas& c = *canvas_;
    const int W = c.Width(), H = c.Height();
    if (k == "seamless") {
      if (!Count(w, 2, error)) return false;
      const int band = Int(w[1]);
      if (band < 1 || band > W / 2) return Fail(error, "seamless band outside 1 to half the width");
      *canvas_ = c.Wrapped(band);
      return true;
    }
    if (k == "gradient") {
      std::vector<Colour> stops;
      for (size_t i = 1; i < w.size(); ++i) {
        Colour col;
        if (!Colour::Parse(w[i], col)) return Fail(error, "bad colour " + w[i]);
        stops.push_back(col);
      }
      if (stops.empty()) return Fail(error, "gradient needs colours");
      c.VerticalGradient(stops);
      return true;
    }
    if (k == "light") {
      Colour col;
      if (!Count(w, 6, error) || !ColourAt(w, 4, col, error)) return false;
      const float x = Float(w[1]), y = Float(w[2]), r = Float(w[3]);
      Plane p(W, H);
      for (int yy = 0; yy < H; ++yy)
        for (int xx = 0; xx < W; ++xx) {
          // Distance in units of the radius, from the pixel's centre. The light falls off as
          // exp(-2d²): 1 in the middle, about 0.14 at the radius, so it fades out beyond the
          // radius and does not stop there.
          const float d = std::hypot(xx + 0.5f - x, yy + 0.5f - y) / r;
          p.Ref(xx, yy) = std::exp(-d * d * 2.0f);
        }
      c.AddLight(p, col, Float(w[5]));
      return true;
    }
    if (k == "ellipse") {
      Colour col;
      if (!Count(w, 7, error) || !ColourAt(w, 5, col, error)) return false;
      Plane p(W, H);
      p.AddEllipse(Float(w[1]), Float(w[2]), Float(w[3]), Float(w[4]), 0.7f);
      p.Blur(Option(w, "blur", 0.0f));
      c.Paint(p, col, Float(w[6]));
      return true;
    }
    if (k == "ridge") {
      Colour top, bottom;
      if (!Count(w, 7, error) || !ColourAt(w, 4, top, error) || !ColourAt(w, 5, bottom, error)) return false;
      Plane p(W, H);
      const float base = Float(w[1]), amp = Float(w[2]);
      p.AddRidge(base, amp, static_cast<uint32_t>(Int(w[3])), 0.8f);
      p.Blur(Option(w, "blur", 0.0f));
      // The colour blend starts at base - amp, the highest point a crest can reach, and ends at
      // the canvas's bottom. The colour thus depends on the height in the picture and not on the
      // local ridge line.
      c.PaintGradient(p, top, bottom, base - amp, static_cast<float>(H), Float(w[6]));
      return true;
    }
    if (k == "clouds") {
      Colour col;
      if (!Count(w, 9, error) || !ColourAt(w, 7, col, error)) return false;
      Random rnd(static_cast<uint32_t>(Int(w[2])));
      const float l = Float(w[3]), t = Float(w[4]), r = Float(w[5]), b = Float(w[6]);
      // All clouds share one plane, where overlapping puffs keep the larger coverage. The single
      // Paint below then applies the opacity once, so overlaps do not turn denser.
      Plane p(W, H);
      for (int i = 0; i < Int(w[1]); ++i) {
        // A cloud is a row of overlapping puffs, flat at the bottom.
        const float cx = rnd.Range(l, r), cy = rnd.Range(t, b), len = rnd.Range(60, 180);
        for (int j = 0; j < 6; ++j) {
          // The 0.4 shift lifts tall puffs more than low ones. A puff of ry 8 spans cy - 11.2 to
          // cy + 4.8 and one of ry 22 spans cy - 30.8 to cy + 13.2, so the tops vary far more than
          // the bottoms.
          const float px = cx - len / 2 + len * j / 5.0f, ry = rnd.Range(8, 22);
          p.AddEllipse(px, cy - ry * 0.4f, rnd.Range(24, 46), ry, 6.0f);
        }
      }
      p.Blur(9.0f);
      c.Paint(p, col, Float(w[8]));
      return true;
    }
    if (k == "petals") {
      Colour col;
      if (!Count(w, 5, error) || !ColourAt(w, 3, col, error)) return false;
      Random rnd(static_cast<uint32_t>(Int(w[2])));
      for (int i = 0; i < Int(w[1]); ++i) {
        // Each petal gets its own small plane and Paint call, so it can have its own opacity. At
        // most 6.5 pixels long from the centre, it fits the 24 pixel square at any angle.
        Plane p(24, 24);
        // Half a turn covers every direction, since an ellipse looks the same after 180 degrees.
        const float len = rnd.Range(3.0f, 6.5f), wid = len * rnd.Range(0.45f, 0.7f), angle = rnd.Range(0, 3.14159f);
        // A petal: an ellipse turned by its angle, drawn directly.
        for (int y = 0; y < 24; ++y)
          for (int x = 0; x < 24; ++x) {
            const float dx = x + 0.5f - 12, dy = y + 0.5f - 12;
            const float u = dx * std::cos(angle) + dy * std::sin(angle), v = -dx * std::sin(angle) + dy * std::cos(angle);
            const float d = 1.0f - std::sqrt((u / len) * (u / len) + (v / wid) * (v / wid));
            // Scaling by the short radius turns the relative distance into roughly pixels, giving
            // an edge about one pixel soft.
            p.Ref(x, y) = std::clamp(d * wid, 0.0f, 1.0f);
          }
        const int px = static_cast<int>(rnd.Range(0, float(W))) - 12, py = static_cast<int>(rnd.Range(0, float(H))) - 12;
        c.Paint(p, col, Float(w[4]) * rnd.Range(0.5f, 1.0f), px, py);
      }
      return true;
    }
    if (k == "text") {
      Colour col;
      if (!Count(w, 7, error) || !ColourAt(w, 4, col, error)) return false;
      TextPainter font(w[5], Int(w[3]));
      Plane glyphs = font.Render(w[6], Option(w, "spacing", 0.0f));
      if (glyphs.Width() == 0) return Fail(error, "text cannot be drawn: no font or no Shift-JIS form");
      // A heavier stroke for faces without a bold weight: the glyphs widened by a pixel.
      if (Option(w, "bold", 0.0f) > 0) {
        // Reads from the untouched glyphs and writes to a copy; widening in place would smear each
        // stroke along the whole row.
        Plane wide = glyphs;
        for (int y = 0; y < glyphs.Height(); ++y)
          for (int x = 1; x < glyphs.Width(); ++x) wide.Ref(x, y) = std::max(glyphs.At(x, y), glyphs.At(x - 1, y));
        glyphs = wide;
      }
      const bool centre = OptionText(w, "align", "center") != "left";
      Plane ink = PlaceText(glyphs, W, H, Float(w[1]), Float(w[2]), centre);
      // The shadow and the glow are made from the placed ink and painted before it, so the letters
      // stay sharp on top.
      const std::string shadow = OptionText(w, "shadow", "");
      if (!shadow.empty()) {
        std::vector<std::string> f = Fields(shadow);
        Colour sc;
        if (f.size() != 5 || !Colour::Parse(f[0], sc)) return Fail(error, "bad shadow");
        Plane s = ink;
        s.Blur(Float(f[3]));
        c.Paint(s, sc, Float(f[4]), Int(f[1]), Int(f[2]));
      }
      const std::string glow = OptionText(w, "glow", "");
      if (!glow.empty()) {
        std::vector<std::string> f = Fields(glow);
        Colour gc;
        if (f.size() != 3 || !Colour::Parse(f[0], gc)) return Fail(error, "bad glow");
        Plane g = ink;
        g.Blur(Float(f[1]));
        c.AddLight(g, gc, Float(f[2]));
      }
      c.Paint(ink, col, 1.0f);
      return true;
    }
    if (k == "grain") {
      if (!Count(w, 3, error)) return false;
      c.Grain(Float(w[1]), static_cast<uint32_t>(Int(w[2])));
      return true;
    }
    if (k == "vignette") {
      if (!Count(w, 2, error)) return false;
      c.Vignette(Float(w[1]));
      return true;
    }
    if (k == "button") {
      if (w.size() < 7 || w.size() > 8) return Fail(error, "button FILE X Y W H CAPTION [SUBCAPTION]");
      Button b{w[1], Int(w[2]), Int(w[3]), Int(w[4]), Int(w[5]), w[6], w.size() > 7 ? w[7] : ""};
      // The smallest side is 2 * 7 + 8 = 22 pixels, which leaves at least 8 for the plate. The
      // whole picture must lie on the canvas, because the lit look is later cropped from there.
      if (b.w < 2 * kButtonInset + 8 || b.h < 2 * kButtonInset + 8 || b.x < 0 || b.y < 0 || b.x + b.w > W || b.y + b.h > H)
        return Fail(error, "button outside the canvas or too small");
      buttons_.push_back(b);
      return true;
    }
    if (k == "item") {
      if (w.size() < 11 || w.size() > 12) return Fail(error, "item MASK LEFT TOP RIGHT BOTTOM X Y W H CAPTION [SUBCAPTION]");
      Item it{w[1], Int(w[2]), Int(w[3]), Int(w[4]), Int(w[5]),
              Button{"-", Int(w[6]), Int(w[7]), Int(w[8]), Int(w[9]), w[10], w.size() > 11 ? w[11] : ""}};
      const Button& b = it.plate;
      if (it.left < 0 || it.top < 0 || it.right > W || it.bottom > H || it.left >= it.right || it.top >= it.bottom)
        return Fail(error, "item rectangle outside the canvas");
      // Tests the visible plate, not its picture, so the margin may stick out of the rectangle:
      // with left = 100 the plate's x may be as low as 93.
      if (b.w < 2 * kButtonInset + 8 || b.h < 2 * kButtonInset + 8 || b.x + kButtonInset < it.left ||
          b.y + kButtonInset < it.top || b.x + b.w - kButtonInset > it.right || b.y + b.h - kButtonInset > it.bottom)
        return Fail(error, "the item's plate must lie inside its rectangle");
      items_.push_back(it);
      return true;
    }
    if (k == "label") {
      if (!Count(w, 7, error)) return false;
      Button b{w[1], Int(w[2]), Int(w[3]), Int(w[4]), Int(w[5]), w[6], "", true};
      if (b.w < 8 || b.h < 8 || b.x < 0 || b.y < 0 || b.x + b.w > W || b.y + b.h > H)
        return Fail(error, "label outside the canvas or too small");
      buttons_.push_back(b);
      return true;
    }
    if (k == "plate") {
      if (!Count(w, 5, error)) return false;
      const Button b{"-", Int(w[1]), Int(w[2]), Int(w[3]), Int(w[4]), "", ""};
      if (b.w < 2 * kButtonInset + 8 || b.h < 2 * kButtonInset + 8) return Fail(error, "plate too small");
      PaintButton(c, b, b.x, b.y, false);
      return true;
    }
    if (k == "buttons") {
      if (!Count(w, 1, error)) return false;
      // The plate colours are not fully opaque and shadows add up, so a second painting would
      // change the picture.
      if (buttonsPainted_) return Fail(error, "the buttons are painted already");
      return PaintButtons(error);
    }
    if (k == "savelit") {
      if (!Count(w, 2, error)) return false;
      if (!buttonsPainted_ && !PaintButtons(error)) return false;
      // Each lit look over the finished picture, as "save" writes them one by one.
      Canvas lit = c.Crop(0, 0, W, H);
      for (const Button& b : buttons_) {
        // Cropped from the plain canvas and not from lit, so a lit neighbour's glow does not get
        // into this button's background.
        Canvas part = c.Crop(b.x, b.y, b.w, b.h);
        PaintLook(part, b, 0, 0, true);
        lit.Place(part, b.x, b.y);
      }
      return lit.SavePNG(outDir_ + "/" + w[1]) ? true : Fail(error, "cannot write " + w[1]);
    }
    if (k == "save") {
      if (!Count(w, 2, error)) return false;
      // Later saves skip the painting, so a description can save, paint further and save again.
      if (!buttonsPainted_ && !PaintButtons(error)) return false;
      return c.SavePNG(outDir_ + "/" + w[1]) ? true : Fail(error, "cannot write " + w[1]);
    }
    if (k == "mask") {
      if (!Count(w, 2, error)) return false;
      // The colour is white throughout and only the alpha tells the shape. Items are not included,
      // as they have masks of their own.
      Canvas mask(W, H);
      Plane white(W, H, 1.0f), cover(W, H);
      mask.Paint(white, Colour{1, 1, 1}, 1.0f);
      // Crisp edges: a pixel is either inside the drawn shape or not.
      for (const Button& b : buttons_)
        cover.AddRoundRect(b.x + kButtonInset, b.y + kButtonInset, b.x + b.w - kButtonInset, b.y + b.h - kButtonInset,
                           kButtonCorner, 0.5f);
      // Coverage is 0.5 exactly on the outline, so this cut keeps the shape's size: a pixel centre
      // 0.2 inside has 0.7 and becomes 1, one 0.2 outside has 0.3 and becomes 0.
      for (float& v : cover.Values()) v = v >= 0.5f ? 1.0f : 0.0f;
      mask.SetAlpha(cover);
      return mask.SavePNG(outDir_ + "/" + w[1]) ? true : Fail(error, "cannot write " + w[1]);
    }
    if (IsPanelStep(k)) return RunPanelStep(c, w, error);
    if (IsTableStep(k)) return RunTableStep(c, w, error);
    return Fail(error, "unknown step " + k);
  }

 private:
  bool PaintButtons(std::string& error) {
    Canvas& c = *canvas_;
    for (const Item& it : items_) PaintButton(c, it.plate, it.plate.x, it.plate.y, false);
    // All plain looks go on before any lit look is cropped, so each crop also shows the parts of
    // neighbours that reach into it.
    for (const Button& b : buttons_) PaintLook(c, b, b.x, b.y, false);
    // The lit look is the finished background under the button with the lit
    // button over it, so the highlight can be copied in unblended.
    for (const Button& b : buttons_) {
      if (b.file == "-") continue;
      Canvas lit = c.Crop(b.x, b.y, b.w, b.h);
      PaintLook(lit, b, 0, 0, true);
      if (!lit.SavePNG(outDir_ + "/" + b.file)) return Fail(error, "cannot write " + b.file);
    }
    // Each item's mask covers its rectangle, opaque exactly on the plate's shape.
    for (const Item& it : items_) {
      const int mw = it.right - it.left, mh = it.bottom - it.top;
      Canvas mask(mw, mh);
      Plane white(mw, mh, 1.0f), cover(mw, mh);
      mask.Paint(white, Colour{1, 1, 1}, 1.0f);
      // Moves the plate into the mask's own coordinates. With left = 100, x = 93 and w = 64, the
      // shape runs from 0 to 64 - 14 = 50.
      const float l = it.plate.x - it.left + kButtonInset, t = it.plate.y - it.top + kButtonInset;
      cover.AddRoundRect(l, t, l + it.plate.w - 2 * kButtonInset, t + it.plate.h - 2 * kButtonInset, kButtonCorner, 0.5f);
      for (float& v : cover.Values()) v = v >= 0.5f ? 1.0f : 0.0f;
      mask.SetAlpha(cover);
      if (!mask.SavePNG(outDir_ + "/" + it.mask)) return Fail(error, "cannot write " + it.mask);
    }
    buttonsPainted_ = true;
    return true;
  }

  static bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
  }
  // Counts the step's name and the values, but no word with "=" in it, quoted or not. A match
  // means that w[n - 1] exists; since the steps read values by index, options have to follow them.
  static bool Count(const std::vector<std::string>& w, size_t n, std::string& error) {
    size_t positional = 0;
    for (const auto& s : w)
      if (s.find('=') == std::string::npos) ++positional;
    return positional == n ? true : Fail(error, w[0] + " takes " + std::to_string(n - 1) + " values");
  }
  static bool ColourAt(const std::vector<std::string>& w, size_t i, Colour& c, std::string& error) {
    return Colour::Parse(w[i], c) ? true : Fail(error, "bad colour " + w[i]);
  }
  // Text that is no number gives 0, as with atoi, and is not reported here.
  static int Int(const std::string& s) { return std::atoi(s.c_str()); }
  static float Float(const std::string& s) { return static_cast<float>(std::atof(s.c_str())); }
  // The first word that starts with the key and "=" wins.
  static std::string OptionText(const std::vector<std::string>& w, const std::string& key, const std::string& fallback) {
    for (const auto& s : w)
      if (s.rfind(key + "=", 0) == 0) return s.substr(key.size() + 1);
    return fallback;
  }
  // An empty value such as "blur=" counts as missing and gives the fallback.
  static float Option(const std::vector<std::string>& w, const std::string& key, float fallback) {
    const std::string v = OptionText(w, key, "");
    return v.empty() ? fallback : Float(v);
  }
  // An empty field between two colons is kept, but one after a final colon is not: "a:b:" gives
  // two fields.
  static std::vector<std::string> Fields(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string f;
    while (std::getline(in, f, ':')) out.push_back(f);
    return out;
  }

  std::string outDir_;
  // Null until the first canvas step; Line refuses every other step until then.
  std::unique_ptr<Canvas> canvas_;
  std::vector<Button> buttons_;
  std::vector<Item> items_;
  bool buttonsPainted_ = false;
};

}  // namespace

bool PictureDescription::Run(const std::string& path, const std::string& outDir, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  Runner runner(outDir);
  std::string line;
  std::vector<std::string> words;
  // Blank and comment lines are counted too, so the reported number matches the text file.
  // Pictures written before a failing line stay on disk.
  for (int number = 1; std::getline(in, line); ++number) {
    std::string what;
    if (!SplitWords(line, words)) what = "open quote";
    else if (words.empty()) continue;
    else if (runner.Line(words, what)) continue;
    error = path + ": line " + std::to_string(number) + ": " + what;
    return false;
  }
  return true;
}
