/*
 * Draws one opponent portrait from a look, a framing, an expression and an eye and mouth state by
 * layering flat shapes, back to front. Paint picks the framing's row of kFrames, makes a canvas of
 * that size and wraps it in a Brush, which turns model units around the head's centre into pixels.
 * The helpers then go in turn: back hair, body, face, eyes, brows, mouth, marks of the mood and
 * front hair. That order is the only depth, so moving a call changes what hides what. EyeArea and
 * MouthArea measure with the same frames.
 */
#include "tools/demogen/OpponentPainter.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/demogen/Plane.h"

namespace {

// Where the head's centre sits on each canvas and how large a model unit is.
struct Frame {
  int width, height;
  float originX, originY, scale;
};
// The rows must stay in the order of Framing's values, because FrameOf uses the value as the
// index.
constexpr Frame kFrames[] = {
    {200, 250, 100.0f, 100.0f, 1.0f},   // kFace
    {176, 480, 88.0f, 96.0f, 0.78f},    // kStand
    {123, 123, 61.5f, 56.0f, 0.66f},    // kSquare
};
const Frame& FrameOf(Framing f) { return kFrames[static_cast<int>(f)]; }

// Model rectangles (head centre at 0, 0) of the eye and mouth frames.
constexpr float kEyeLeft = -37, kEyeTop = -9, kEyeRight = 37, kEyeBottom = 21;
// Speaking mouths span x -11 to 11 and y 26 to 43 at their widest, so a larger shape in MouthShape
// needs this rectangle checked as well.
constexpr float kMouthLeft = -15, kMouthTop = 23, kMouthRight = 15, kMouthBottom = 47;
// The eyes sit at plus and minus kEyeX. The widest eye shapes reach 13 units from there, to 34,
// which stays inside kEyeRight at 37.
constexpr float kEyeX = 21, kEyeY = 6, kMouthY = 34;

// Expressions by face number 1..10.
constexpr Expression kFaceExpressions[] = {Expression::kCalm,  Expression::kSmile,  Expression::kHappy,
                                           Expression::kSurprised, Expression::kWorried, Expression::kCross,
                                           Expression::kSad,   Expression::kSmug,   Expression::kShy,
                                           Expression::kLaughing};

// A factor below 1 darkens. Nothing is clamped, so a factor above 1 could push a channel past 1.
Colour Scaled(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Colour Mix(Colour a, Colour b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Shapes in model units, painted through planes no larger than each shape.
class Brush {
 public:
  // Canvas and frame are held by reference and must outlive the brush; Paint passes a local canvas
  // and a row of the constant table.
  Brush(Canvas& canvas, const Frame& frame) : c_(canvas), f_(frame) {}

  void Ellipse(float cx, float cy, float rx, float ry, Colour colour, float opacity = 1.0f, float blur = 0.0f) {
    // The box lies in canvas pixels and its plane starts at (left, top), so the shape's
    // coordinates have that corner taken off before they are drawn into the plane.
    Box box(*this, cx - rx, cy - ry, cx + rx, cy + ry, blur);
    if (box.Empty()) return;
    box.plane.AddEllipse(X(cx) - box.left, Y(cy) - box.top, rx * f_.scale, ry * f_.scale, 0.7f);
    Finish(box, colour, opacity, blur);
  }

  void Rect(float l, float t, float r, float b, float corner, Colour colour, float opacity = 1.0f, float blur = 0.0f) {
    Box box(*this, l, t, r, b, blur);
    if (box.Empty()) return;
    box.plane.AddRoundRect(X(l) - box.left, Y(t) - box.top, X(r) - box.left, Y(b) - box.top, corner * f_.scale, 0.7f);
    Finish(box, colour, opacity, blur);
  }

  // A polygon, four by four samples a pixel (even-odd rule).
  void Polygon(const std::vector<std::pair<float, float>>& points, Colour colour, float opacity = 1.0f) {
    // The bounds start inside out so that the first point sets them. With no points they stay so,
    // the box comes out empty, and the return below is taken before px.size() - 1 could wrap
    // around.
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (const auto& [x, y] : points) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    Box box(*this, l, t, r, b, 0);
    if (box.Empty()) return;
    std::vector<std::pair<float, float>> px;
    for (const auto& [x, y] : points) px.emplace_back(X(x) - box.left, Y(y) - box.top);
    for (int y = 0; y < box.plane.Height(); ++y)
      for (int x = 0; x < box.plane.Width(); ++x) {
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            // Samples sit at the centres of a four by four grid, at 0.125, 0.375, 0.625 and 0.875
            // of the pixel.
            const float qx = x + (sx + 0.5f) / 4, qy = y + (sy + 0.5f) / 4;
            bool in = false;
            // j trails i by one and starts at the last point, which closes the outline. An edge
            // counts when its ends lie on different sides of the sample's row, so a level edge is
            // skipped and the division never meets yj == yi. Each crossing to the right of the
            // sample flips the answer.
            for (size_t i = 0, j = px.size() - 1; i < px.size(); j = i++) {
              const auto [xi, yi] = px[i];
              const auto [xj, yj] = px[j];
              if ((yi > qy) != (yj > qy) && qx < (xj - xi) * (qy - yi) / (yj - yi) + xi) in = !in;
            }
            inside += in;
          }
        // Coverage is the share of samples inside: 8 of 16 give 0.5.
        box.plane.Ref(x, y) = inside / 16.0f;
      }
    Finish(box, colour, opacity, 0);
  }

  // A stroke of even thickness from one point to another.
  void Line(float x0, float y0, float x1, float y1, float thickness, Colour colour, float opacity = 1.0f) {
    // The floor on the length keeps the division defined when both ends coincide; the offsets are
    // then 0 and the flat polygon paints nothing.
    const float dx = x1 - x0, dy = y1 - y0, len = std::max(1e-3f, std::hypot(dx, dy));
    // The stroke's normal, scaled to half the thickness, pushes each end out to both sides. The
    // ends are cut square and do not reach past the given points.
    const float nx = -dy / len * thickness / 2, ny = dx / len * thickness / 2;
    Polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, colour, opacity);
  }

 private:
  // The part of the canvas a shape can touch, grown by a margin for soft edges and clipped to the
  // canvas. Shapes may therefore run over the edge: the kimono's hem at y 500 lands on pixel 486
  // of the 480 high standing canvas and is cut there.
  struct Box {
    Box(const Brush& b, float l, float t, float r, float bottom, float blur) {
      // Blur is taken here in unscaled model units, so the margin errs on the large side: a blur
      // of 20 gives 42 pixels, while at scale 0.66 Finish blurs by only 13.2.
      const int margin = 2 + static_cast<int>(std::ceil(blur * 2));
      left = std::max(0, static_cast<int>(std::floor(b.X(l))) - margin);
      top = std::max(0, static_cast<int>(std::floor(b.Y(t))) - margin);
      const int right = std::min(b.c_.Width(), static_cast<int>(std::ceil(b.X(r))) + margin);
      const int bot = std::min(b.c_.Height(), static_cast<int>(std::ceil(b.Y(bottom))) + margin);
      // A shape wholly off the canvas leaves the plane unsized, which is what Empty tests for.
      if (right > left && bot > top) plane = Plane(right - left, bot - top);
    }
    bool Empty() const { return plane.Width() == 0; }
    int left = 0, top = 0;
    Plane plane;
  };

  // Blurs the box's own plane in place, so a box serves for one Finish. The blur is scaled like
  // the shape, which keeps the softness in proportion across framings.
  void Finish(Box& box, Colour colour, float opacity, float blur) {
    if (blur > 0) box.plane.Blur(blur * f_.scale);
    c_.Paint(box.plane, colour, opacity, box.left, box.top);
  }
  float X(float x) const { return f_.originX + x * f_.scale; }
  float Y(float y) const { return f_.originY + y * f_.scale; }

  Canvas& c_;
  const Frame& f_;
};

const Colour kInk{0.16f, 0.10f, 0.12f}, kWhite{0.98f, 0.97f, 0.95f}, kLip{0.74f, 0.34f, 0.36f},
    kMouthDark{0.42f, 0.12f, 0.16f}, kTongue{0.88f, 0.45f, 0.50f}, kBlush{0.97f, 0.52f, 0.58f},
    kTear{0.55f, 0.78f, 0.98f}, kCollar{0.96f, 0.94f, 0.90f};

// Comes before the body and head, which cover the middle of these shapes and leave the outline
// showing. For a standing figure the long, ponytail and twintails shapes reach further down. A
// style that matches no branch is drawn as short.
void BackHair(Brush& b, const OpponentLook& look, bool stand) {
  const Colour hair = look.hair, shade = Scaled(look.hair, 0.78f);
  const std::string& s = look.style;
  if (s == "long") {
    b.Rect(-66, -10, 66, stand ? 250 : 190, 40, shade);
    b.Ellipse(0, -2, 66, 72, hair);
  } else if (s == "bob") {
    b.Ellipse(0, 6, 70, 68, shade);
    b.Ellipse(0, -2, 64, 66, hair);
  } else if (s == "ponytail") {
    b.Ellipse(58, 44, 20, stand ? 96 : 70, shade);
    b.Ellipse(0, -4, 60, 64, hair);
  } else if (s == "twintails") {
    for (int side = -1; side <= 1; side += 2) b.Ellipse(side * 74.0f, 58, 20, stand ? 96 : 72, shade);
    b.Ellipse(0, -4, 60, 64, hair);
  } else if (s == "bun") {
    b.Ellipse(0, -66, 30, 26, hair);
    b.Ellipse(0, -4, 60, 64, hair);
  } else {  // short
    b.Ellipse(0, -6, 59, 62, hair);
  }
}

// Comes last in Paint, over the finished face. A fringe other than parted is drawn straight.
void FrontHair(Brush& b, const OpponentLook& look) {
  const Colour hair = look.hair, light = Mix(look.hair, Colour{1, 1, 1}, 0.3f);
  if (look.fringe == "parted") {
    // Two locks swept aside from a parting, the forehead between them.
    for (int side = -1; side <= 1; side += 2) {
      const float k = float(side);
      // k mirrors the lock to the other side. The points at k * -2 carry each lock two units past
      // the middle, so the two overlap at the parting and no gap opens between them.
      b.Polygon({{k * -2, -68}, {k * 32, -62}, {k * 54, -42}, {k * 58, -6}, {k * 46, -14}, {k * 32, -26},
                 {k * 14, -33}, {k * -2, -37}},
                hair);
    }
  } else {
    b.Ellipse(0, -40, 58, 26, hair);
    // Five tufts at x -34, -17, 0, 17 and 34, each 22 wide, overlap into a scalloped edge. They
    // end at y -18, above the eye area's top at -9, so they don't cover the changing part of the
    // eyes.
    for (int i = -2; i <= 2; ++i) b.Ellipse(i * 17.0f, -27, 11, 9, hair);
  }
  // Side locks that frame the face; long and bob hair falls further.
  const bool longLocks = look.style == "long" || look.style == "bob";
  for (int side = -1; side <= 1; side += 2) {
    // The inner edge is at 50 - 13 = 37, just where the eye rectangle ends. Widening the lock
    // would bring it over the eye frames.
    b.Ellipse(side * 50.0f, longLocks ? 30.0f : 10.0f, 13, longLocks ? 48.0f : 30.0f, hair);
    if (look.style == "long") b.Ellipse(side * 56.0f, 96, 12, 46, hair);
  }
  b.Ellipse(-18, -46, 18, 6, light, 0.35f, 3);
  // The accent: a ribbon, ties or a hairpin.
  if (look.style == "ponytail") {
    b.Ellipse(52, -22, 10, 7, look.accent);
    b.Ellipse(64, -16, 8, 6, look.accent);
  } else if (look.style == "twintails") {
    for (int side = -1; side <= 1; side += 2) b.Ellipse(side * 64.0f, -2, 8, 8, look.accent);
  } else if (look.style == "bun") {
    b.Line(-30, -58, 30, -82, 3.5f, look.accent);
    b.Ellipse(32, -83, 4, 4, look.accent);
  } else {
    // Long, bob and short hair share this ornament.
    b.Ellipse(-40, -36, 9, 7, look.accent);
    b.Ellipse(-40, -36, 3.5f, 3.5f, Scaled(look.accent, 0.7f));
  }
}

// The kimono's crossed collar over the neck.
void Collar(Brush& b, const OpponentLook& look) {
  // Neck first, then the two bands, of which the second overlaps the first, and last a skin
  // triangle that trims their inner edges to a clean V.
  b.Rect(-13, 40, 13, 92, 6, Scaled(look.skin, 0.93f));
  b.Polygon({{-30, 74}, {-20, 74}, {6, 116}, {0, 128}}, kCollar);
  b.Polygon({{30, 74}, {20, 74}, {-6, 116}, {0, 128}}, kCollar);
  b.Polygon({{-20, 74}, {20, 74}, {0, 110}}, Scaled(look.skin, 0.96f));
}

// A bust: shoulders and the collar, cut by the canvas's bottom.
void Bust(Brush& b, const OpponentLook& look) {
  // The shape runs well below the canvas, whose bottom is at y 150 for kFace and about 101 for
  // kSquare, so its rounded lower corners never show.
  b.Rect(-92, 74, 92, 220, 46, look.dress);
  b.Rect(-92, 170, 92, 220, 40, Scaled(look.dress, 0.7f), 0.35f, 8);
  Collar(b, look);
}

// A standing figure in a long-sleeved kimono with a sash; the hands rest in
// the sleeves, or the right one holds a card up by the cheek.
void Figure(Brush& b, const OpponentLook& look, bool holdsCard) {
  // Sash, cord and knot go over the dress, and the sleeves over the sash's ends. The head follows
  // later in Paint.
  const Colour dress = look.dress, dark = Scaled(look.dress, 0.72f), hem = Scaled(look.dress, 0.55f);
  b.Polygon({{-66, 80}, {66, 80}, {86, 160}, {98, 500}, {-98, 500}, {-86, 160}}, dress);
  for (int side = -1; side <= 1; side += 2) b.Ellipse(side * 60.0f, 100, 32, 28, dress);
  b.Rect(-98, 420, 98, 500, 10, hem, 0.45f, 10);
  // Petals scattered over the hem in the accent colour.
  const float petals[][2] = {{-70, 452}, {-34, 470}, {8, 446}, {44, 464}, {76, 444}, {-52, 430}, {60, 484}};
  for (const auto& p : petals) b.Ellipse(p[0], p[1], 6, 4, look.accent, 0.8f);
  Collar(b, look);
  b.Rect(-84, 200, 84, 240, 6, look.accent);
  b.Rect(-84, 216, 84, 222, 2, Scaled(look.accent, 0.6f));
  b.Ellipse(0, 219, 10, 8, Scaled(look.accent, 0.75f));
  // The sleeves hang in front of the body, a band of the accent at their ends.
  for (int side = -1; side <= 1; side += 2) {
    // Side 1 is the right of the canvas; its hanging sleeve gives way to the raised one below.
    if (holdsCard && side == 1) continue;
    const float x0 = side < 0 ? -108.0f : 66.0f, x1 = side < 0 ? -66.0f : 108.0f;
    b.Rect(x0, 110, x1, 336, 18, dark);
    b.Rect(x0 + 2, 316, x1 - 2, 326, 3, look.accent, 0.7f);
  }
  if (holdsCard) {
    // Raised sleeve, card and hand, in that order, so that the hand covers the card's lower edge.
    // Long and bob side locks, painted later, reach x 63 and overlap the card's left edge at 60.
    b.Polygon({{58, 98}, {94, 86}, {112, 170}, {74, 182}}, dark);
    b.Rect(60, 40, 96, 98, 3, kWhite);
    b.Rect(63, 43, 93, 95, 2, Colour{0.72f, 0.16f, 0.14f});
    b.Ellipse(78, 62, 9, 9, Colour{0.98f, 0.85f, 0.5f});
    b.Ellipse(76, 100, 12, 10, look.skin);
  }
}

// ex is the eye's signed centre. Both eyes are drawn alike, not mirrored, so the glint falls on
// the same side in each.
void Eye(Brush& b, const OpponentLook& look, float ex, Expression e, Eyes eyes) {
  const float y = kEyeY;
  if (eyes == Eyes::kClosed) {
    // A smile closes the eye in an arch, others in a soft line.
    const bool arch = e == Expression::kLaughing || e == Expression::kHappy;
    if (arch) {
      b.Line(ex - 11, y + 5, ex, y, 2.6f, kInk);
      b.Line(ex, y, ex + 11, y + 5, 2.6f, kInk);
    } else {
      b.Line(ex - 11, y + 3, ex + 11, y + 3, 2.6f, kInk);
      b.Line(ex - 11, y + 3, ex - 13, y + 1, 2.0f, kInk);
    }
    return;
  }
  // Half open, the white shrinks to 4 units and moves down 3: it spans y 5 to 13 instead of -3 to
  // 15, so the upper lid falls by 8 while the lower one rises by 2.
  const float open = eyes == Eyes::kOpen ? (e == Expression::kSurprised ? 10.5f : 9.0f) : 4.0f;
  const float cy = eyes == Eyes::kOpen ? y : y + 3;
  b.Ellipse(ex, cy, 11.5f, open, kWhite);
  // The heights below are capped by the opening, so iris, pupil and glint flatten together as the
  // lid comes down.
  b.Ellipse(ex, cy + 1, e == Expression::kSurprised ? 6.0f : 7.5f, std::min(open, 8.5f), look.eyes);
  b.Ellipse(ex, cy + 3, 5.5f, std::min(open, 4.0f), Mix(look.eyes, Colour{1, 1, 1}, 0.35f), 0.6f, 1.5f);
  b.Ellipse(ex, cy + 1, 3.2f, std::min(open, 4.2f), kInk);
  b.Ellipse(ex + 3, cy - open * 0.35f, 2.2f, std::min(open * 0.3f, 2.2f), kWhite, 0.95f);
  b.Rect(ex - 13, cy - open - 2.2f, ex + 13, cy - open + 1.2f, 1.5f, kInk);
  if (eyes == Eyes::kOpen) b.Line(ex - 7, cy + open + 1, ex + 7, cy + open + 1, 1.0f, kInk, 0.35f);
}

void Brow(Brush& b, const OpponentLook& look, int side, Expression e) {
  const float ex = side * kEyeX;
  // Heights of the brow's two ends; a smaller y is higher. Cross puts the inner end at -8 and the
  // outer at -14, a slope down towards the nose, while worried, sad and shy slope the other way.
  // Calm and smile keep the level -12.
  float inner = -12, outer = -12;
  switch (e) {
    case Expression::kWorried: case Expression::kSad: case Expression::kShy: inner = -17, outer = -11; break;
    case Expression::kCross: inner = -8, outer = -14; break;
    case Expression::kSurprised: inner = outer = -19; break;
    case Expression::kSmug: inner = -12, outer = side > 0 ? -17.0f : -12.0f; break;
    case Expression::kHappy: case Expression::kLaughing: inner = outer = -15; break;
    default: break;
  }
  // side mirrors the ends: the right brow runs from x 11 to 31, the left from -11 to -31.
  const float xi = ex - side * 10.0f, xo = ex + side * 10.0f;
  b.Line(xi, inner, xo, outer, 2.8f, Scaled(look.hair, 0.8f));
}

void MouthShape(Brush& b, const OpponentLook& look, Expression e, Mouth m) {
  const float y = kMouthY;
  const Colour skin = look.skin;
  // A speaking mouth depends on the expression only through wide. The resting shapes below are
  // used for kRest alone.
  if (m != Mouth::kRest) {
    const bool wide = e == Expression::kHappy || e == Expression::kLaughing || e == Expression::kSmile;
    const float rx = m == Mouth::kHalf ? (wide ? 9.0f : 7.0f) : (wide ? 11.0f : 9.0f);
    const float ry = m == Mouth::kHalf ? 4.0f : 8.0f;
    b.Ellipse(0, y + 1, rx, ry, kMouthDark);
    b.Ellipse(0, y + 1 + ry * 0.45f, rx * 0.6f, ry * 0.45f, kTongue, 0.85f);
    // Covers the top of the ellipse with skin for a flat upper lip. Open, the ellipse spans y 27
    // to 43 and the cover ends at 30.6.
    if (wide) b.Rect(-rx, y + 1 - ry - 1, rx, y + 1 - ry * 0.55f, 1, skin);
    return;
  }
  switch (e) {
    case Expression::kSmile: case Expression::kShy:
      // The curve is what a skin ellipse leaves of a lip ellipse: lip from y 28 to 38, skin from
      // 25.5 to 35.5, so a crescent 2.5 units thick remains at the bottom. This needs the face
      // painted beforehand in the same skin colour.
      b.Ellipse(0, y - 1, 9, 5, kLip);
      b.Ellipse(0, y - 3.5f, 10, 5, skin);
      break;
    case Expression::kHappy: case Expression::kLaughing: {
      const float rx = e == Expression::kLaughing ? 12.0f : 10.0f, ry = e == Expression::kLaughing ? 9.0f : 7.0f;
      b.Ellipse(0, y - 2, rx, ry, kMouthDark);
      // Hides the ellipse's upper half, leaving an open grin from y 32 down to 39, or to 41 when
      // laughing.
      b.Rect(-rx - 1, y - 2 - ry - 1, rx + 1, y - 2, 0, skin);
      b.Ellipse(0, y + ry * 0.45f - 1, rx * 0.6f, ry * 0.35f, kTongue, 0.9f);
      break;
    }
    case Expression::kSurprised:
      b.Ellipse(0, y + 2, 5, 6, kMouthDark);
      break;
    case Expression::kWorried: case Expression::kSad: case Expression::kCross:
      // The smile's method turned over: the skin ellipse sits lower than the lip, so the upper
      // arch from y 34 to 36.5 remains.
      b.Ellipse(0, y + 4, 8, 4, kLip);
      b.Ellipse(0, y + 6.5f, 9, 4, skin);
      break;
    case Expression::kSmug:
      // The skin ellipse is shifted 2 units left of the lip, which leaves the crescent thicker on
      // the right, a lopsided smile.
      b.Ellipse(3, y - 1, 9, 4.5f, kLip);
      b.Ellipse(1, y - 3.5f, 10, 4.5f, skin);
      break;
    default:
      b.Rect(-7, y - 0.5f, 7, y + 1.8f, 1, kLip);
      break;
  }
}

}  // namespace

// Keep these words in step with the branches of BackHair and FrontHair: a word accepted here
// without a branch there would quietly be drawn as short hair.
bool IsHairStyle(const std::string& s) {
  return s == "long" || s == "bob" || s == "ponytail" || s == "twintails" || s == "short" || s == "bun";
}
bool IsFringe(const std::string& f) { return f == "straight" || f == "parted"; }

// Face n is entry n - 1 of the table, so 4 gives kSurprised. The count comes from the table
// itself, and a new entry widens the accepted range.
Expression ExpressionOfFace(int faceNumber) {
  constexpr int count = static_cast<int>(sizeof(kFaceExpressions) / sizeof(kFaceExpressions[0]));
  return faceNumber >= 1 && faceNumber <= count ? kFaceExpressions[faceNumber - 1] : Expression::kCalm;
}

int OpponentPainter::Width(Framing f) { return FrameOf(f).width; }
int OpponentPainter::Height(Framing f) { return FrameOf(f).height; }

Area OpponentPainter::EyeArea(Framing f) {
  const Frame& fr = FrameOf(f);
  // Left and top round down, right and bottom round up, so that partly covered pixels stay inside.
  // For kStand the edges 59.14, 88.98, 116.86 and 112.38 become 59, 88, 117 and 113, an area of 58
  // x 25 at (59, 88).
  const int l = static_cast<int>(std::floor(fr.originX + kEyeLeft * fr.scale));
  const int t = static_cast<int>(std::floor(fr.originY + kEyeTop * fr.scale));
  const int r = static_cast<int>(std::ceil(fr.originX + kEyeRight * fr.scale));
  const int b = static_cast<int>(std::ceil(fr.originY + kEyeBottom * fr.scale));
  return {l, t, r - l, b - t};
}

Area OpponentPainter::MouthArea(Framing f) {
  const Frame& fr = FrameOf(f);
  // Rounded outwards like the eye area: for kSquare this gives 21 x 17 pixels at (51, 71).
  const int l = static_cast<int>(std::floor(fr.originX + kMouthLeft * fr.scale));
  const int t = static_cast<int>(std::floor(fr.originY + kMouthTop * fr.scale));
  const int r = static_cast<int>(std::ceil(fr.originX + kMouthRight * fr.scale));
  const int b = static_cast<int>(std::ceil(fr.originY + kMouthBottom * fr.scale));
  return {l, t, r - l, b - t};
}

Canvas OpponentPainter::Paint(const OpponentLook& look, Framing framing, Expression e, Eyes eyes, Mouth mouth,
                              bool holdsCard) {
  const Frame& fr = FrameOf(framing);
  Canvas c(fr.width, fr.height);
  Brush b(c, fr);
  if (framing == Framing::kSquare) {
    // An opaque backdrop of the opponent's own colours.
    c.VerticalGradient({Mix(look.accent, Colour{0.1f, 0.08f, 0.16f}, 0.55f), Mix(look.dress, Colour{0.05f, 0.04f, 0.1f}, 0.6f)});
    b.Ellipse(0, -10, 80, 70, Mix(look.accent, Colour{1, 1, 1}, 0.4f), 0.35f, 20);
  } else {
    c.ClearTransparent();
  }
  BackHair(b, look, framing == Framing::kStand);
  if (framing == Framing::kStand)
    Figure(b, look, holdsCard);
  else
    Bust(b, look);
  // The face: a rounded oval that narrows to the chin.
  b.Ellipse(0, 2, 50, 56, look.skin);
  // A narrower, lower ellipse carries the chin to y 64, past the first one's end at 58.
  b.Ellipse(0, 22, 40, 42, look.skin);
  b.Ellipse(0, 40, 30, 14, Scaled(look.skin, 0.9f), 0.25f, 6);
  const float blush = e == Expression::kShy ? 0.65f : (e == Expression::kSmile || e == Expression::kHappy || e == Expression::kLaughing) ? 0.35f : 0.18f;
  for (int side = -1; side <= 1; side += 2) b.Ellipse(side * 28.0f, 24, 10, 5, kBlush, blush, 2.5f);
  if (e == Expression::kShy)
    for (int side = -1; side <= 1; side += 2)
      for (int i = 0; i < 3; ++i) b.Line(side * 28.0f + i * 5 - 7, 21, side * 28.0f + i * 5 - 4, 27, 1.2f, kLip, 0.6f);
  b.Ellipse(2, 23, 1.6f, 1.1f, Scaled(look.skin, 0.7f), 0.6f);
  for (int side = -1; side <= 1; side += 2) {
    // Of the calls in Paint, only Eye and MouthShape receive the eye and mouth states. Anything
    // else made to depend on them must stay within EyeArea or MouthArea.
    Eye(b, look, side * kEyeX, e, eyes);
    Brow(b, look, side, e);
  }
  MouthShape(b, look, e, mouth);
  if (e == Expression::kWorried) b.Ellipse(46, -8, 4, 7, kTear, 0.85f);
  if (e == Expression::kSad)
    for (int side = -1; side <= 1; side += 2) b.Ellipse(side * kEyeX + side * 6, kEyeY + 13, 2.5f, 3.5f, kTear, 0.9f);
  if (e == Expression::kCross) {
    b.Line(38, -30, 46, -22, 2.2f, Colour{0.85f, 0.2f, 0.2f});
    b.Line(46, -30, 38, -22, 2.2f, Colour{0.85f, 0.2f, 0.2f});
  }
  FrontHair(b, look);
  // The bust ends softly instead of at the canvas's edge.
  if (framing == Framing::kFace) c.FadeBottom(36);
  return c;
}
