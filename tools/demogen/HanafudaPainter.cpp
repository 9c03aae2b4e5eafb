/*
 * Paints one card at a time from soft-edged shapes, each given as a distance function in card
 * units and turned into pixel coverage by Pen::Fill. PaintCard makes a Pen over an enlarged
 * canvas, lays down the shadow, the back or a face, then reduces the result and places it in the
 * sheet. Face picks the background, plant, subject, ribbon and gold edge from month and rank.
 * Later shapes cover earlier ones, so the order of calls in the painters is part of the picture.
 * The Pen's mirror and clip switches stay on until turned off and affect everything filled
 * meanwhile.
 */
#include "tools/demogen/HanafudaPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "tools/demogen/Canvas.h"

namespace {

// Enlargement of the working canvas in both directions: a card 120 pixels wide is painted 480
// wide, then reduced by the same factor in PaintCard.
constexpr int kSuper = 4;
// Cards are drawn in a space of 100 x 144 units, whatever their size.
constexpr float kUnitW = 100.0f, kUnitH = 144.0f;
constexpr float kPi = 3.14159265f;

// Whether the parse succeeded is not checked here, so pass only well-formed colour literals.
Colour Hex(const char* text) {
  Colour c;
  Colour::Parse(text, c);
  return c;
}

// Left, top, right and bottom in card units. Fill visits just the pixels around this box, so it
// must enclose the whole shape or the shape is cut off.
struct Box {
  float l, t, r, b;
};

// Signed distance in units: negative inside.
using Sdf = std::function<float(float, float)>;

// Shrinks the rectangle by the corner radius, measures the distance to that core, then takes the
// radius off again, which rounds the corners. For the rectangle 4, 4, 96, 140 with corner 4, the
// point (98, 72) gives qx = 48 - 42 = 6 and a negative qy, so the result is 6 - 4 = 2 units
// outside. The corner must not exceed half the shorter side.
float RoundRectSdf(float x, float y, float l, float t, float r, float b, float corner) {
  const float cx = (l + r) / 2, cy = (t + b) / 2, hx = (r - l) / 2 - corner, hy = (b - t) / 2 - corner;
  const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - corner;
}

// Draws shapes in card units onto a large transparent canvas.
class Pen {
 public:
  // The two scales are kept apart so that a card of any proportions is filled. At exactly 100 to
  // 144 they are equal and circles stay round.
  Pen(int w, int h) : canvas_(w, h), sx_(w / kUnitW), sy_(h / kUnitH) { canvas_.ClearTransparent(); }

  Canvas& Picture() { return canvas_; }
  void Mirror(bool on) { mirror_ = on; }
  // Shapes are kept inside the card's paper while clipping is on.
  void ClipToFace(bool on) { clip_ = on; }

  // Every other drawing method ends here. Coverage is half on the shape's edge and runs to full
  // inside and none outside over a ramp of 1.2 canvas pixels times softness. At a scale of 4, a
  // point 0.1 units outside is 0.4 pixels away and gets 0.5 - 0.4 / 1.2, about 0.17.
  void Fill(const Box& box, const Sdf& sdf, Colour c, float opacity = 1.0f, float softness = 1.0f) {
    // Mirroring swaps the two sides of the box as well as flipping them: 8 to 20 becomes 80 to 92.
    // Without the swap, left would lie beyond right and nothing would be drawn.
    const float l = mirror_ ? kUnitW - box.r : box.l, r = mirror_ ? kUnitW - box.l : box.r;
    // Two pixels are added on each side for the soft edge, then the range is held to the canvas,
    // since many shapes start outside the card.
    const int px0 = std::max(0, int(std::floor(l * sx_)) - 2), px1 = std::min(canvas_.Width(), int(std::ceil(r * sx_)) + 2);
    const int py0 = std::max(0, int(std::floor(box.t * sy_)) - 2),
              py1 = std::min(canvas_.Height(), int(std::ceil(box.b * sy_)) + 2);
    // A shape wholly off the canvas leaves an empty range, and no plane may be made for it.
    if (px0 >= px1 || py0 >= py1) return;
    Plane cover(px1 - px0, py1 - py0);
    // Distances are in units but the ramp is in pixels, so one mean scale converts them. It is
    // exact when both axes scale alike.
    const float scale = (sx_ + sy_) / 2, feather = 1.2f * softness;
    for (int y = py0; y < py1; ++y)
      for (int x = px0; x < px1; ++x) {
        float u = (x + 0.5f) / sx_;
        const float v = (y + 0.5f) / sy_;
        // The pixel is flipped back rather than the shape, so distance functions never need to
        // know about mirroring.
        if (mirror_) u = kUnitW - u;
        float a = std::clamp(0.5f - sdf(u, v) * scale / feather, 0.0f, 1.0f);
        // Multiplying the two coverages keeps the cut at the paper's edge as smooth as the shape's
        // own edge. The paper is symmetrical about the middle, so a mirrored u gives the same
        // result.
        if (clip_ && a > 0) a *= std::clamp(0.5f - RoundRectSdf(u, v, 4, 4, 96, 140, 4) * scale / 1.2f, 0.0f, 1.0f);
        cover.Ref(x - px0, y - py0) = a;
      }
    canvas_.Paint(cover, c, opacity, px0, py0);
  }

  void Disc(float cx, float cy, float r, Colour c, float op = 1.0f) { Oval(cx, cy, r, r, 0, c, op); }
  // The point is turned into the oval's own axes; as y runs down, positive degrees turn it
  // clockwise on the picture. The box uses the larger radius, so it holds the oval at any angle.
  void Oval(float cx, float cy, float rx, float ry, float degrees, Colour c, float op = 1.0f) {
    const float a = degrees * kPi / 180, cs = std::cos(a), sn = std::sin(a), m = std::max(rx, ry);
    Fill({cx - m, cy - m, cx + m, cy + m},
         [=](float x, float y) {
           const float dx = x - cx, dy = y - cy, u = dx * cs + dy * sn, v = -dx * sn + dy * cs;
           // Exact for a circle, approximate for an oval: the relative distance is scaled by the
           // smaller radius, so long thin ovals get softer tips. With radii 20 and 4, one unit
           // past the tip counts as 0.05 * 4 = 0.2.
           return (std::hypot(u / rx, v / ry) - 1.0f) * std::min(rx, ry);
         },
         c, op);
  }
  // The distance to the nearest point of the segment, less half the width, gives round ends.
  void Line(float x0, float y0, float x1, float y1, float width, Colour c, float op = 1.0f) {
    const float h = width / 2;
    Fill({std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h},
         [=](float x, float y) {
           // The lower limit keeps the division valid when both ends coincide; the line then
           // becomes a dot.
           const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-6f, dx * dx + dy * dy);
           const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
           return std::hypot(x - x0 - t * dx, y - y0 - t * dy) - h;
         },
         c, op);
  }
  // A line through the points, as joined strokes.
  void Path(const std::vector<std::pair<float, float>>& p, float width, Colour c, float op = 1.0f) {
    // The round ends of neighbouring strokes fill the bends. They also overlap there, so an
    // opacity below 1 would paint the joints twice.
    for (size_t i = 1; i < p.size(); ++i) Line(p[i - 1].first, p[i - 1].second, p[i].first, p[i].second, width, c, op);
  }
  // The distance to the nearest edge gives the size and an even-odd crossing count gives the sign,
  // so the points may run either way round and the outline may be concave.
  void Poly(const std::vector<std::pair<float, float>>& p, Colour c, float op = 1.0f) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto [x, y] : p) b = {std::min(b.l, x), std::min(b.t, y), std::max(b.r, x), std::max(b.b, y)};
    Fill(b,
         [p](float x, float y) {
           float d = 1e9f;
           bool inside = false;
           // Starting j at the last point adds the closing edge, so callers do not repeat the
           // first point.
           for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
             const float ax = p[j].first, ay = p[j].second, bx = p[i].first, by = p[i].second;
             const float ex = bx - ax, ey = by - ay, len2 = std::max(1e-6f, ex * ex + ey * ey);
             const float t = std::clamp(((x - ax) * ex + (y - ay) * ey) / len2, 0.0f, 1.0f);
             d = std::min(d, std::hypot(x - ax - t * ex, y - ay - t * ey));
             // The first test holds only if the edge's ends lie on different sides of y, so ey is
             // not zero when the division is reached.
             if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
           }
           return inside ? -d : d;
         },
         c, op);
  }
  void Rect(float l, float t, float r, float b, float corner, Colour c, float op = 1.0f, float softness = 1.0f) {
    Fill({l, t, r, b}, [=](float x, float y) { return RoundRectSdf(x, y, l, t, r, b, corner); }, c, op, softness);
  }
  // A rectangle turned about its centre.
  void Slip(float cx, float cy, float halfLen, float halfWid, float degrees, Colour c, float op = 1.0f) {
    const float a = degrees * kPi / 180, cs = std::cos(a), sn = std::sin(a), m = std::hypot(halfLen, halfWid);
    Fill({cx - m, cy - m, cx + m, cy + m},
         [=](float x, float y) {
           const float dx = x - cx, dy = y - cy, u = dx * cs + dy * sn, v = -dx * sn + dy * cs;
           return RoundRectSdf(u, v, -halfWid, -halfLen, halfWid, halfLen, 0.8f);
         },
         c, op);
  }

 private:
  Canvas canvas_;
  float sx_, sy_;
  bool mirror_ = false, clip_ = false;
};

// ---- Plants ---------------------------------------------------------------

const Colour kBark = Hex("#4a3020"), kLeaf = Hex("#2e7a3c"), kLeafDark = Hex("#1d5530"), kLeafLight = Hex("#58a04c");

void PineTuft(Pen& p, float cx, float cy, float r) {
  p.Oval(cx, cy, r, r * 0.55f, 0, kLeafDark);
  for (int i = 0; i <= 8; ++i) {
    // Spreads nine needles from 189 to 351 degrees, which with y running down is a fan over the
    // upper side of the tuft.
    const float a = kPi * (1.05f + 0.9f * i / 8.0f);
    p.Line(cx, cy + r * 0.35f, cx + std::cos(a) * r * 0.95f, cy + std::sin(a) * r * 0.55f, 1.6f, kLeafLight);
  }
}

// The small form thins the strokes and tufts to 0.8 but leaves their places alone, so the tree
// keeps its outline and gives room to the crane.
void Pine(Pen& p, bool small) {
  const float k = small ? 0.8f : 1.0f;
  p.Path({{8, 146}, {26, 112}, {20, 84}, {36, 58}}, 10 * k, kBark);
  p.Path({{26, 112}, {72, 100}}, 5 * k, kBark);
  p.Path({{22, 86}, {64, 72}}, 4 * k, kBark);
  PineTuft(p, 38, 54, 22 * k);
  PineTuft(p, 72, 96, 20 * k);
  PineTuft(p, 64, 68, 17 * k);
  PineTuft(p, 16, 106, 14 * k);
}

void Blossom(Pen& p, float cx, float cy, float r, Colour petal, Colour heart) {
  for (int i = 0; i < 5; ++i) {
    // Petals stand 72 degrees apart, starting straight up. Each reaches 0.55 + 0.5 = 1.05 of r
    // from the centre.
    const float a = i * 2 * kPi / 5 - kPi / 2;
    p.Disc(cx + std::cos(a) * r * 0.55f, cy + std::sin(a) * r * 0.55f, r * 0.5f, petal);
  }
  p.Disc(cx, cy, r * 0.28f, heart);
}

void Plum(Pen& p) {
  p.Path({{-2, 124}, {30, 98}, {54, 62}, {92, 28}}, 7, kBark);
  p.Path({{30, 98}, {72, 108}}, 3.5f, kBark);
  p.Path({{54, 62}, {38, 28}}, 3.5f, kBark);
  const Colour red = Hex("#d42c48"), gold = Hex("#f6d44c");
  for (auto [x, y] : std::vector<std::pair<float, float>>{{36, 92}, {54, 64}, {72, 46}, {88, 30}, {64, 106}, {40, 32}, {18, 112}})
    Blossom(p, x, y, 9, red, gold);
}

// Fills rows of blossom down to `bottom`, with the rows 13 units apart: a limit of 60 gives rows
// at 14, 27, 40 and 53 and leaves the rest free for the curtain.
void Cherry(Pen& p, float bottom) {
  p.Path({{-4, 30}, {40, 22}, {104, 34}}, 4, kBark);
  const Colour pink = Hex("#f4a2bc"), deep = Hex("#e0608a"), white = Hex("#fde8ee");
  int n = 0;
  for (float y = 14; y < bottom; y += 13)
    for (float x = 10 + (int(y) % 2) * 7; x < 96; x += 15, ++n)
      Blossom(p, x, y + ((n * 7) % 5), 8, n % 3 == 0 ? deep : pink, n % 3 == 0 ? white : deep);
}

void WisteriaCluster(Pen& p, float x, float top, float len) {
  p.Line(x, top - 6, x, top + len * 0.8f, 1.4f, kLeafDark);
  const Colour a = Hex("#7a4cbc"), b = Hex("#b08ae4");
  for (int i = 0; i < 10; ++i) {
    // Both the radius and the sideways swing shrink with t, from 6.5 to 2.6 and from 2.5 to 0, so
    // the cluster hangs to a point.
    const float t = i / 9.0f, r = 6.5f * (1 - 0.6f * t);
    p.Disc(x + ((i % 2) ? 2.5f : -2.5f) * (1 - t), top + len * t, r, (i % 2) ? b : a);
  }
}

void Wisteria(Pen& p) {
  p.Path({{-4, 10}, {50, 6}, {104, 12}}, 4, kBark);
  for (int i = 0; i < 5; ++i) p.Oval(10 + i * 20, 12, 9, 4, i % 2 ? 20 : -20, kLeaf);
  WisteriaCluster(p, 20, 18, 60);
  WisteriaCluster(p, 42, 16, 84);
  WisteriaCluster(p, 64, 18, 56);
  WisteriaCluster(p, 84, 16, 74);
}

void IrisFlower(Pen& p, float x, float y) {
  const Colour violet = Hex("#4636a4"), light = Hex("#7a6ad8"), gold = Hex("#f2cc3a");
  p.Oval(x - 7, y + 3, 8, 4, 35, violet);
  p.Oval(x + 7, y + 3, 8, 4, -35, violet);
  p.Oval(x, y - 6, 4, 8, 0, light);
  p.Disc(x - 6, y + 4, 1.6f, gold);
  p.Disc(x + 6, y + 4, 1.6f, gold);
}

// The leaves lean from -15 to 15 degrees as a fan, and the flowers go on after them. The three
// flowers hang on flowerY: 52 puts them at 52, 42 and 70.
void Iris(Pen& p, float flowerY) {
  for (int i = 0; i < 7; ++i) {
    const float x = 14 + i * 12;
    p.Oval(x, 118 - (i % 3) * 6, 3.5f, 40 - (i % 2) * 8, (i - 3) * 5.0f, (i % 2) ? kLeaf : kLeafDark);
  }
  IrisFlower(p, 30, flowerY);
  IrisFlower(p, 68, flowerY - 10);
  IrisFlower(p, 50, flowerY + 18);
}

void PeonyFlower(Pen& p, float x, float y, float r) {
  const Colour deep = Hex("#b8183a"), mid = Hex("#dc3c5c"), light = Hex("#f27890"), gold = Hex("#f4cc40");
  for (int i = 0; i < 8; ++i) {
    const float a = i * kPi / 4;
    p.Disc(x + std::cos(a) * r * 0.55f, y + std::sin(a) * r * 0.5f, r * 0.5f, deep);
  }
  for (int i = 0; i < 6; ++i) {
    // The inner ring has six petals against the outer eight and is turned by 0.4 radians, so the
    // two rings do not line up.
    const float a = i * kPi / 3 + 0.4f;
    p.Disc(x + std::cos(a) * r * 0.3f, y + std::sin(a) * r * 0.28f, r * 0.38f, mid);
  }
  p.Disc(x, y, r * 0.3f, light);
  p.Disc(x, y, r * 0.12f, gold);
}

void Peony(Pen& p, bool withSubject) {
  p.Oval(26, 118, 18, 8, -30, kLeafDark);
  p.Oval(74, 118, 18, 8, 30, kLeafDark);
  p.Oval(50, 126, 16, 7, 0, kLeaf);
  p.Oval(20, 96, 12, 6, -50, kLeaf);
  p.Oval(80, 96, 12, 6, 50, kLeaf);
  // With a subject the flower sits 20 units lower and is smaller, which clears the upper half for
  // the butterflies.
  PeonyFlower(p, 50, withSubject ? 98 : 78, withSubject ? 22 : 28);
}

void BushClover(Pen& p, float reach) {
  const Colour stem = Hex("#6a4428"), flower = Hex("#c42c7c"), light = Hex("#e870a8");
  for (int s = 0; s < 3; ++s) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i <= 10; ++i) {
      // The sine peaks two thirds along the stem and falls back to about 0.71 at the tip, so the
      // stem bows over. With a reach of 110 the first stem rises to y = 36 and ends near 68.
      const float t = i / 10.0f, x = 8 + s * 10 + t * (60 + s * 8), y = 146 - std::sin(t * kPi * 0.75f) * reach * (1 - s * 0.18f);
      pts.push_back({x, y});
    }
    p.Path(pts, 1.8f, stem);
    // The first two points stay bare, leaving the foot of the stem without leaves.
    for (size_t i = 2; i < pts.size(); ++i) {
      p.Oval(pts[i].first, pts[i].second + 4, 3.5f, 2, 30, kLeaf);
      p.Disc(pts[i].first + 2, pts[i].second - 3, 2.6f, i % 2 ? flower : light);
      p.Disc(pts[i].first - 3, pts[i].second - 1, 2.0f, flower);
    }
  }
}

void PampasHill(Pen& p, float top) {
  const Colour hill = Hex("#26262c"), grass = Hex("#d8cfa8");
  // The centre lies one radius below `top`, so `top` is the crest of the hill, and the grass is
  // placed from the same value.
  p.Oval(50, top + 70, 88, 70, 0, hill);
  for (int i = 0; i < 9; ++i) {
    const float x = 6 + i * 11;
    p.Line(x, top + 60, x + 6, top + 8 + (i % 3) * 6, 1.2f, grass, 0.85f);
    p.Oval(x + 7, top + 6 + (i % 3) * 6, 2, 7, 18, grass, 0.9f);
  }
}

void MumFlower(Pen& p, float x, float y, float r) {
  const Colour petal = Hex("#f4c42c"), edge = Hex("#b87810"), heart = Hex("#d86c14");
  for (int i = 0; i < 16; ++i) {
    // The oval is turned by its own direction, so its long axis points away from the heart.
    const float a = i * kPi / 8;
    p.Oval(x + std::cos(a) * r * 0.55f, y + std::sin(a) * r * 0.55f, r * 0.5f, r * 0.16f, a * 180 / kPi, edge);
  }
  for (int i = 0; i < 16; ++i) {
    // 0.2 radians is about half the 22.5 degree spacing, so the bright petals fall between the
    // darker ones, which show as outlines.
    const float a = i * kPi / 8 + 0.2f;
    p.Oval(x + std::cos(a) * r * 0.5f, y + std::sin(a) * r * 0.5f, r * 0.44f, r * 0.12f, a * 180 / kPi, petal);
  }
  p.Disc(x, y, r * 0.26f, heart);
}

void Chrysanthemum(Pen& p, bool withSubject) {
  p.Line(36, 146, 36, 70, 2, kLeafDark);
  p.Line(66, 146, 66, 96, 2, kLeafDark);
  for (auto [x, y] : std::vector<std::pair<float, float>>{{26, 118}, {48, 128}, {76, 124}, {30, 96}}) {
    p.Disc(x, y, 6, kLeaf);
    p.Disc(x + 5, y - 3, 5, kLeaf);
    p.Disc(x - 5, y - 3, 5, kLeafDark);
  }
  // Raising and shrinking the blooms leaves the lower part of the card for the sake cup.
  if (withSubject) {
    MumFlower(p, 24, 34, 16);
    MumFlower(p, 78, 26, 13);
  } else {
    MumFlower(p, 38, 50, 22);
    MumFlower(p, 68, 92, 17);
  }
}

void MapleLeaf(Pen& p, float x, float y, float r, float deg, Colour c) {
  // Five lobes 60 degrees apart, with the place straight down left open before the leaf is turned
  // by deg.
  for (float a : {-90.0f, -30.0f, 30.0f, -150.0f, 150.0f}) {
    const float t = (a + deg) * kPi / 180;
    p.Oval(x + std::cos(t) * r * 0.45f, y + std::sin(t) * r * 0.45f, r * 0.55f, r * 0.2f, a + deg, c);
  }
  p.Disc(x, y, r * 0.3f, c);
}

void Maple(Pen& p, bool withSubject) {
  p.Path({{104, 10}, {60, 26}, {30, 48}, {-4, 58}}, 3.5f, kBark);
  p.Path({{60, 26}, {70, 60}}, 2, kBark);
  const Colour red = Hex("#d4301c"), orange = Hex("#ea7418"), crimson = Hex("#a81a24");
  // The set used with a subject stops at y = 58, so no leaf lies over the part where the deer
  // stands.
  const std::vector<std::pair<float, float>> leaves =
      withSubject ? std::vector<std::pair<float, float>>{{20, 30}, {44, 20}, {70, 38}, {86, 16}, {30, 58}, {58, 52}}
                  : std::vector<std::pair<float, float>>{{20, 30}, {46, 20}, {72, 40}, {86, 16}, {28, 62}, {58, 62},
                                                          {40, 96}, {74, 90}, {22, 118}, {62, 122}};
  int i = 0;
  for (auto [x, y] : leaves) {
    const Colour c = i % 3 == 0 ? red : (i % 3 == 1 ? orange : crimson);
    // Scatters the turns between -30 and 29 degrees without random numbers, so a card looks the
    // same each time: the first four leaves get -30, 7, -16 and 21.
    MapleLeaf(p, x, y, 12, float((i * 37) % 60 - 30), c);
    ++i;
  }
}

// Draws strands from `from` up to but not including `to`, 13 units apart. A strand's place, sway
// and length depend on its index alone, so part of the range matches the full tree: 5 to 7 gives
// the two at x = 73 and 86.
void WillowStrands(Pen& p, int from, int to) {
  const Colour a = Hex("#7ab84a"), b = Hex("#4c8a34");
  for (int i = from; i < to; ++i) {
    const float x = 8 + i * 13;
    std::vector<std::pair<float, float>> pts;
    // The step down is 10, 12 or 14 units by index, so the strands end at y = 76, 92 or 108.
    for (int k = 0; k <= 8; ++k) pts.push_back({x + std::sin(k * 0.5f + i) * 3 + k * 0.8f, -4 + k * (10 + (i % 3) * 2)});
    p.Path(pts, 1.4f, b);
    for (size_t k = 1; k < pts.size(); ++k)
      p.Oval(pts[k].first + (k % 2 ? 2.5f : -2.5f), pts[k].second, 1.8f, 4.5f, k % 2 ? -25.0f : 25.0f, k % 2 ? a : b);
  }
}

void PaulowniaLeaves(Pen& p) {
  const Colour vein = Hex("#a8d07a");
  p.Oval(26, 118, 24, 17, -15, kLeafDark);
  p.Oval(74, 118, 24, 17, 15, kLeafDark);
  p.Oval(50, 104, 25, 18, 0, kLeaf);
  p.Line(50, 88, 50, 120, 1.2f, vein);
  p.Line(26, 104, 26, 132, 1.2f, vein);
  p.Line(74, 104, 74, 132, 1.2f, vein);
}

void PaulowniaSpike(Pen& p, float x0, float y0, float x1, float y1) {
  p.Line(x0, y0, x1, y1, 1.8f, kLeafDark);
  const Colour violet = Hex("#7a48b4"), light = Hex("#b48ae0"), gold = Hex("#f0d040");
  for (int i = 0; i < 7; ++i) {
    // Bells sit from 0.15 to 0.93 of the way along, clear of both the foot and the gold tip.
    const float t = 0.15f + i * 0.13f, x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
    p.Disc(x - 4, y, 3.2f, i % 2 ? violet : light);
    p.Disc(x + 4, y - 2, 3.2f, i % 2 ? light : violet);
  }
  p.Disc(x1, y1, 2.6f, gold);
}

// With a subject only the leaves are painted, since the phoenix takes the space of the spikes.
void Paulownia(Pen& p, bool withSubject) {
  PaulowniaLeaves(p);
  if (!withSubject) {
    PaulowniaSpike(p, 30, 96, 24, 30);
    PaulowniaSpike(p, 50, 88, 50, 18);
    PaulowniaSpike(p, 70, 96, 78, 32);
  }
}

// ---- Kinds ----------------------------------------------------------------

enum class Ribbon { Red, Poetry, Blue };

// Three slips lie on each other: a faint shadow moved down and right, a white one, and the
// coloured one 1.5 units smaller on each side, which leaves a white border.
void RibbonSlip(Pen& p, Ribbon kind) {
  const Colour white = Hex("#fbf4e0"), ink = Hex("#181010");
  const Colour fill = kind == Ribbon::Blue ? Hex("#24389a") : Hex("#cc2420");
  const float cx = 52, cy = 76, angle = -18;
  p.Slip(cx + 1.5f, cy + 2, 38, 9, angle, Hex("#000000"), 0.35f);
  p.Slip(cx, cy, 38, 9, angle, white);
  p.Slip(cx, cy, 36.5f, 7.5f, angle, fill);
  // The cord at the top end.
  const float a = angle * kPi / 180;
  const float ux = -std::sin(a), uy = std::cos(a);  // along the slip, downward
  p.Line(cx - ux * 38, cy - uy * 38, cx - ux * 44 + 4, cy - uy * 44, 1.4f, ink);
  if (kind == Ribbon::Poetry) {
    // Brushed writing down the slip.
    for (int i = 0; i < 5; ++i) {
      // Five marks from -26 to 26 along the slip, inside its coloured half length of 36.5.
      const float t = -26 + i * 13.0f, x = cx + ux * t, y = cy + uy * t;
      p.Line(x - 3.5f, y - 2.5f, x + 3.5f, y - 3.5f, 2.0f, ink);
      p.Line(x - 1, y - 3, x + 1.5f, y + 4, 2.0f, ink);
      p.Disc(x + 3, y + 2, 1.3f, ink);
    }
  }
}

void RedSky(Pen& p, float bottom) {
  const Colour top = Hex("#a81c1c"), low = Hex("#dc4a2c");
  const int bands = 12;
  for (int i = 0; i < bands; ++i) {
    const float t = i / float(bands - 1);
    // Each band runs 0.8 units into the next, because two soft edges that merely met would let the
    // background show through as a line.
    p.Rect(0, bottom * i / bands, 100, bottom * (i + 1) / bands + 0.8f, 0,
           Colour{top.r + (low.r - top.r) * t, top.g + (low.g - top.g) * t, top.b + (low.b - top.b) * t}, 1.0f, 0.3f);
  }
}

void Bird(Pen& p, float x, float y, float s, Colour body, Colour wing, float deg) {
  p.Oval(x, y, 10 * s, 5 * s, deg, body);
  p.Oval(x - 2 * s, y - 6 * s, 9 * s, 3.2f * s, deg - 35, wing);
  p.Oval(x + 1 * s, y - 5 * s, 8 * s, 3 * s, deg - 60, wing);
  const float a = deg * kPi / 180;
  // The head lies along the body's direction, so a negative angle lifts it.
  p.Disc(x + std::cos(a) * 10 * s, y + std::sin(a) * 10 * s, 4 * s, body);
}

// The sun comes first, to stay behind the bird, and the dark tail comes before the white body that
// covers its root.
void Crane(Pen& p) {
  const Colour white = Hex("#fbfaf2"), black = Hex("#161616"), red = Hex("#d8201c"), beak = Hex("#c8a040");
  p.Disc(30, 34, 19, Hex("#f4902c"));
  p.Disc(26, 30, 11, Hex("#f8b04c"), 0.6f);
  p.Line(56, 104, 52, 134, 1.6f, black);
  p.Line(64, 104, 66, 134, 1.6f, black);
  p.Oval(44, 96, 11, 6, 20, black);
  p.Oval(58, 94, 19, 12, -20, white);
  p.Path({{68, 86}, {72, 70}, {70, 56}}, 5, black);
  p.Disc(70, 54, 5.5f, white);
  p.Disc(71, 50.5f, 2.6f, red);
  p.Line(74, 55, 86, 59, 2.2f, beak);
}

void Curtain(Pen& p) {
  const Colour rod = Hex("#3a2418"), red = Hex("#c41c28"), white = Hex("#fbf4e6"), gold = Hex("#e8b830");
  p.Line(-2, 76, 102, 76, 3, rod);
  for (int i = 0; i < 7; ++i) {
    const float l = -2 + i * 15.0f;
    // Panels are half a unit wider than their spacing, so no gap shows between them, and every
    // second one hangs 4 units lower.
    p.Rect(l, 76, l + 15.5f, 124 + (i % 2) * 4, 0, i % 2 ? white : red, 1.0f, 0.4f);
  }
  for (int i = 0; i < 4; ++i) {
    p.Disc(6 + i * 30, 100, 6, gold);
    Blossom(p, 6 + i * 30, 100, 6, Hex("#fbe6ec"), gold);
  }
}

void Moon(Pen& p) {
  p.Disc(50, 52, 30, Hex("#fff0c8"), 0.35f);
  p.Disc(50, 52, 25, Hex("#fffaf0"));
  p.Disc(58, 46, 4, Hex("#efe6cc"), 0.8f);
  p.Disc(42, 60, 3, Hex("#efe6cc"), 0.8f);
}

// The order carries the figure: the robe first, then the head and handle, and the umbrella over
// the top of the handle, with its ribs last.
void RainMan(Pen& p) {
  const Colour umbrella = Hex("#e8b22c"), rib = Hex("#7a4a14"), robe = Hex("#2c2660"), skin = Hex("#f2dcc0");
  for (int i = 0; i < 9; ++i) p.Line(8 + i * 11, 18 + (i % 3) * 9, 2 + i * 11, 40 + (i % 3) * 9, 1.0f, Hex("#e8e8f0"), 0.7f);
  WillowStrands(p, 5, 7);
  p.Poly({{48, 84}, {74, 84}, {84, 134}, {40, 134}}, robe);
  p.Line(46, 100, 80, 104, 3, Hex("#c8242c"));
  p.Disc(60, 78, 6.5f, skin);
  p.Line(60, 56, 58, 96, 1.6f, rib);
  p.Fill({30, 38, 92, 62},
         [](float x, float y) {
           const float e = std::hypot((x - 61) / 31, (y - 62) / 22) - 1;
           // The larger of two distances keeps what lies in both shapes: the oval and everything
           // above y = 62, which leaves a dome. The factor 22, the oval's smaller radius, brings e
           // to card units so that both terms compare.
           return std::max(e * 22, y - 62.0f);
         },
         umbrella);
  for (int i = 0; i < 5; ++i) p.Line(61, 41, 32 + i * 14.5f, 62, 1.0f, rib);
  p.Oval(20, 128, 8, 5, 0, Hex("#3a8a3a"));  // the frog at the bank
}

void Phoenix(Pen& p) {
  const Colour red = Hex("#e8501c"), gold = Hex("#f6c82c"), green = Hex("#22a078"), violet = Hex("#c03aa4");
  // Tail and wings step through the same four colours, the wings starting one later. The body is
  // painted after them and covers their roots.
  const Colour feathers[4] = {gold, green, violet, red};
  // The tail sweeps down to the left, the wings fan up to the right.
  for (int i = 0; i < 7; ++i) p.Oval(28 - i * 2.0f, 62 + i * 6.0f, 26, 4.2f, 140 - i * 8.0f, feathers[i % 4]);
  for (int i = 0; i < 6; ++i) p.Oval(62 + i * 4.0f, 30 - i * 1.0f, 20, 5, -55 - i * 15.0f, feathers[(i + 1) % 4]);
  p.Oval(50, 52, 20, 12, -25, red);
  p.Oval(50, 55, 13, 6, -25, gold);
  p.Line(62, 44, 70, 26, 5, red);
  p.Disc(72, 22, 7, red);
  p.Line(77, 22, 87, 25, 2.6f, gold);
  p.Disc(73, 21, 1.5f, Hex("#101010"));
  p.Oval(70, 13, 6, 2.2f, -50, gold);
}

void Warbler(Pen& p) {
  const Colour olive = Hex("#7e8c30"), dark = Hex("#4e5a1c"), belly = Hex("#c8c878");
  p.Oval(40, 52, 8, 3, 20, dark);
  p.Oval(54, 56, 13, 8, -15, olive);
  p.Oval(54, 60, 9, 4.5f, -15, belly);
  p.Oval(52, 52, 9, 4, -30, dark);
  p.Disc(66, 49, 6, olive);
  p.Disc(68, 48, 1.2f, Hex("#101010"));
  p.Line(71, 49, 76, 50, 1.6f, Hex("#3a2a10"));
}

void Cuckoo(Pen& p) {
  const Colour moon = Hex("#f0d050");
  p.Disc(76, 38, 14, moon);
  // This disc has the colour of the paper and covers most of the moon, leaving a crescent. It must
  // change together with `paper` in Face.
  p.Disc(82, 34, 12, Hex("#f3ead4"));
  Bird(p, 48, 86, 1.7f, Hex("#3a3446"), Hex("#25202e"), -20);
  // The eye is placed by hand on the head that Bird computes, near (64, 80) for this size and
  // angle, so it has to move with the bird.
  p.Disc(63, 79, 1.4f, Hex("#f0d050"));
}

// Each half is painted twice, the dark shape first and the plank 3 units higher, so the dark rim
// below reads as thickness.
void Bridge(Pen& p) {
  const Colour plank = Hex("#8c5a2c"), edge = Hex("#4a2c14");
  p.Poly({{-4, 100}, {50, 72}, {58, 84}, {4, 112}}, edge);
  p.Poly({{-4, 97}, {50, 69}, {56, 80}, {2, 108}}, plank);
  p.Poly({{48, 72}, {104, 100}, {98, 112}, {42, 84}}, edge);
  p.Poly({{48, 69}, {104, 97}, {100, 108}, {44, 80}}, plank);
  for (int i = 0; i < 5; ++i) p.Line(6 + i * 10, 104 - i * 5, 2 + i * 10, 96 - i * 5, 0.8f, edge);
}

void Butterfly(Pen& p, float x, float y, float s) {
  const Colour blue = Hex("#2a6ad0"), yellow = Hex("#f2c42c"), dark = Hex("#161622");
  p.Oval(x - 6 * s, y - 5 * s, 7 * s, 5 * s, -30, dark);
  p.Oval(x + 6 * s, y - 5 * s, 7 * s, 5 * s, 30, dark);
  // The coloured wings are smaller than the dark ones under them, which leaves a dark rim.
  p.Oval(x - 6 * s, y - 5 * s, 5.8f * s, 3.9f * s, -30, blue);
  p.Oval(x + 6 * s, y - 5 * s, 5.8f * s, 3.9f * s, 30, blue);
  p.Oval(x - 4 * s, y + 4 * s, 4.5f * s, 3.4f * s, 30, yellow);
  p.Oval(x + 4 * s, y + 4 * s, 4.5f * s, 3.4f * s, -30, yellow);
  p.Line(x, y - 7 * s, x, y + 7 * s, 1.6f * s, dark);
}

void Boar(Pen& p) {
  const Colour body = Hex("#7a4a26"), back = Hex("#3e2412"), tusk = Hex("#fbf4e0");
  // The legs go on before the body, which hides their upper ends.
  for (float x : {26.0f, 40.0f, 60.0f, 72.0f}) p.Line(x, 110, x + 1, 130, 5, back);
  p.Oval(48, 98, 34, 18, -4, body);
  p.Oval(46, 86, 30, 7, -4, back);
  p.Oval(82, 102, 14, 12, 12, body);
  p.Oval(94, 107, 6, 5, 12, back);
  p.Line(88, 114, 94, 104, 2.2f, tusk);
  p.Disc(84, 97, 2, Hex("#101010"));
  p.Oval(76, 88, 4, 6, -20, back);
}

void Geese(Pen& p) {
  const Colour body = Hex("#262228"), wing = Hex("#3c3640");
  Bird(p, 28, 38, 1.0f, body, wing, -10);
  Bird(p, 54, 26, 1.0f, body, wing, -10);
  Bird(p, 76, 46, 1.0f, body, wing, -10);
}

void SakeCup(Pen& p) {
  const Colour red = Hex("#c01c1c"), dark = Hex("#7a0c0c"), gold = Hex("#f2c42c");
  p.Rect(42, 104, 58, 114, 2, dark);
  p.Fill({22, 80, 78, 106},
         [](float x, float y) {
           const float e = std::hypot((x - 50) / 28, (y - 84) / 22) - 1;
           // The same cut as the umbrella's, the other way up: only the half of the oval below y =
           // 84 remains, and the flat ovals that follow close it with a rim.
           return std::max(e * 22, 84.0f - y);
         },
         red);
  p.Oval(50, 84, 28, 7, 0, dark);
  p.Oval(50, 84, 25, 5.5f, 0, Hex("#e04a34"));
  p.Disc(50, 96, 6.5f, gold);
  p.Line(46, 96, 54, 96, 1.2f, red);
  p.Line(50, 92, 50, 100, 1.2f, red);
}

void Deer(Pen& p) {
  const Colour coat = Hex("#a8642c"), dark = Hex("#5a3214"), spot = Hex("#f4e4c0");
  for (float x : {36.0f, 44.0f, 60.0f, 68.0f}) p.Line(x, 104, x - 1, 132, 2.6f, dark);
  p.Oval(52, 98, 22, 11, -5, coat);
  for (auto [x, y] : std::vector<std::pair<float, float>>{{42, 94}, {50, 98}, {58, 93}, {62, 101}}) p.Disc(x, y, 1.6f, spot);
  p.Line(68, 92, 74, 76, 6, coat);
  p.Oval(77, 72, 7, 4.5f, 25, coat);
  p.Disc(76, 70, 1.2f, Hex("#101010"));
  p.Path({{73, 68}, {68, 56}, {62, 48}}, 1.6f, dark);
  p.Path({{68, 56}, {74, 50}}, 1.4f, dark);
  p.Path({{77, 67}, {80, 54}, {78, 44}}, 1.6f, dark);
  p.Path({{80, 54}, {86, 50}}, 1.4f, dark);
}

void Swallow(Pen& p) {
  const Colour black = Hex("#121420"), white = Hex("#f4f4f0"), red = Hex("#d8301c");
  p.Poly({{52, 76}, {16, 48}, {30, 50}, {60, 72}}, black);
  p.Poly({{56, 80}, {92, 60}, {84, 70}, {60, 86}}, black);
  p.Oval(56, 80, 14, 6, 25, black);
  p.Oval(56, 83, 9, 3.5f, 25, white);
  p.Poly({{44, 74}, {28, 96}, {36, 90}, {48, 80}}, black);
  p.Disc(68, 86, 5, black);
  p.Disc(70, 89, 2.2f, red);
}

void Lightning(Pen& p) {
  // Covers the background already laid down by Face, so this card is red all over whatever was
  // chosen there.
  p.Rect(0, 0, 100, 144, 0, Hex("#c8261c"));
  const Colour black = Hex("#141414"), white = Hex("#fbf4e0");
  p.Poly({{60, -4}, {30, 52}, {52, 50}, {24, 112}, {74, 40}, {54, 42}, {78, -4}}, white);
  p.Poly({{62, 0}, {34, 50}, {55, 47}, {32, 100}, {68, 44}, {48, 46}, {74, 0}}, black);
  for (int i = 0; i < 3; ++i) p.Oval(74, 96 + i * 14, 12, 4, 0, black);
}

void Background(Pen& p, Colour c) { p.Rect(0, 0, 100, 144, 0, c); }

// Layers go from back to front: background, sky, plant and subject, then ribbon or gold edge.
// Ranks that differ in neither subject, ribbon, background nor mirroring give the same picture, as
// ranks 1 and 2 of month 12 do.
void Face(Pen& p, int month, int rank) {
  const Colour paper = Hex("#f3ead4"), dusk = Hex("#4a5462"), yellow = Hex("#f0cc48");
  const bool bright = (month == 1 || month == 3 || month == 8 || month == 11 || month == 12) && rank == 0;
  const bool variant = rank == 3;
  // Rank 3 repeats the plant of rank 2 turned left to right, so the two can be told apart. Month
  // 11 is left out because its rank 3 has a picture of its own.
  p.Mirror(variant && month != 11);
  if (month == 11 && rank != 3) Background(p, dusk);
  else if (month == 12 && rank == 3) Background(p, yellow);
  else Background(p, paper);
  // In month 3 the sky ends at 76, the height of the curtain's rod.
  if (bright) RedSky(p, month == 3 ? 76 : 96);
  // The geese get a red sky too, but no gold edge, because the card is not a bright.
  if (month == 8 && rank == 1) RedSky(p, 90);

  switch (month) {
    case 1:
      if (rank == 0) {
        Pine(p, true);
        Crane(p);
      } else {
        Pine(p, false);
      }
      break;
    case 2:
      Plum(p);
      if (rank == 0) Warbler(p);
      break;
    case 3:
      Cherry(p, rank == 0 ? 60 : 140);
      if (rank == 0) Curtain(p);
      break;
    case 4:
      Wisteria(p);
      if (rank == 0) Cuckoo(p);
      break;
    case 5:
      if (rank == 0) {
        Iris(p, 44);
        Bridge(p);
      } else {
        Iris(p, 52);
      }
      break;
    case 6:
      Peony(p, rank == 0);
      if (rank == 0) {
        Butterfly(p, 30, 36, 1.7f);
        Butterfly(p, 70, 50, 1.4f);
      }
      break;
    case 7:
      BushClover(p, rank == 0 ? 130 : 110);
      if (rank == 0) Boar(p);
      break;
    case 8:
      // Moon or geese go on before the hill, so hill and grass stay in front. Ranks 0 and 1 use a
      // lower crest, 88 instead of 60, to leave them sky.
      if (rank == 0) Moon(p);
      if (rank == 1) Geese(p);
      PampasHill(p, rank <= 1 ? 88 : 60);
      break;
    case 9:
      Chrysanthemum(p, rank == 0);
      if (rank == 0) SakeCup(p);
      break;
    case 10:
      Maple(p, rank == 0);
      if (rank == 0) Deer(p);
      break;
    case 11:
      if (rank == 0) RainMan(p);
      if (rank == 1) {
        WillowStrands(p, 0, 3);
        Swallow(p);
      }
      if (rank == 2) WillowStrands(p, 0, 7);
      if (rank == 3) Lightning(p);
      break;
    case 12:
      if (rank == 0) {
        Paulownia(p, true);
        Phoenix(p);
      } else {
        Paulownia(p, false);
      }
      break;
    default:
      break;
  }
  // Turned off before the ribbon and edge, so that a mirrored plant never turns the writing.
  p.Mirror(false);

  // Rank 1 of months 8 and 11 shows an animal and that of month 12 only the plant, so none of them
  // has a ribbon here; month 11 has its own at rank 2. That makes ten ribbons in all.
  const bool ribbon = rank == 1 ? (month <= 7 || month == 9 || month == 10) : (month == 11 && rank == 2);
  if (ribbon) {
    Ribbon kind = Ribbon::Red;
    if (month <= 3) kind = Ribbon::Poetry;
    if (month == 6 || month == 9 || month == 10) kind = Ribbon::Blue;
    RibbonSlip(p, kind);
  }
  if (bright) {
    // A gold edge inside the paper marks the five brights.
    const Colour gold = Hex("#f0c040");
    p.Fill({0, 0, 100, 144},
           [](float x, float y) { return std::fabs(RoundRectSdf(x, y, 7, 7, 93, 137, 3)) - 1.6f; }, gold);
  }
}

// Needs no clipping, since every shape lies within the paper's bounds of 4 to 96 and 4 to 140.
void Back(Pen& p) {
  const Colour field = Hex("#6e1a16"), deep = Hex("#4a0e0c"), gold = Hex("#d8a848");
  p.Rect(4, 4, 96, 140, 4, field);
  p.Rect(12, 12, 88, 132, 3, deep);
  p.Fill({0, 0, 100, 144}, [](float x, float y) { return std::fabs(RoundRectSdf(x, y, 10, 10, 90, 134, 3)) - 1.0f; },
         gold);
  // A gilt lozenge with a blossom in the middle.
  p.Poly({{50, 48}, {74, 72}, {50, 96}, {26, 72}}, gold);
  p.Poly({{50, 53}, {69, 72}, {50, 91}, {31, 72}}, deep);
  Blossom(p, 50, 72, 12, gold, deep);
}

}  // namespace

void PaintCard(Canvas& sheet, int left, int top, int width, int height, CardCell cell, int month, int rank,
               bool rounded) {
  Pen p(width * kSuper, height * kSuper);
  const float corner = rounded ? 7.0f : 0.5f;
  if (cell == CardCell::Shadow) {
    // The softness of 5 spreads the edge over 6 canvas pixels, about 1.5 after reduction. No paper
    // is laid down, so the cell holds nothing but the shadow.
    p.Rect(1, 1, 99, 143, corner + 2, Hex("#000000"), 0.5f, 5.0f);
  } else {
    // The back's paper folds over the edge of the face, as on real cards.
    p.Rect(0, 0, 100, 144, corner, Hex("#2a1412"));
    if (cell == CardCell::Back) {
      Back(p);
    } else {
      // Branches and backgrounds run past the paper, and the clip keeps them off the dark edge
      // laid down above. That edge is painted before the clip is on, as it must reach the card's
      // border.
      p.ClipToFace(true);
      Face(p, month, rank);
      p.ClipToFace(false);
    }
  }
  sheet.Place(p.Picture().Reduce(kSuper), left, top);
}
