// Paints the card game's opponents from a look (hair style and colours): a
// bust for the table's face, a standing figure for the selection and the
// dealer panel, and a square portrait for the selection's faces. Each comes
// in the expression its face number stands for, and with the eye and mouth
// states that the animation frames are cut from: the areas of EyeArea and
// MouthArea are the only parts that differ between the states.
//
// Pure painting; any thread (each call paints its own canvas).
#pragma once
#include <string>

#include "tools/demogen/Canvas.h"

struct OpponentLook {
  std::string style = "long";     // long, bob, ponytail, twintails, short or bun
  std::string fringe = "straight";  // straight or parted
  Colour hair, skin, eyes, dress, accent;
};

// Whether a style or fringe word is one the painter knows.
bool IsHairStyle(const std::string& style);
bool IsFringe(const std::string& fringe);

enum class Framing {
  kFace,    // 200 x 250 bust on glass, for the card table's right edge
  kStand,   // 176 x 480 figure on glass, for the selection and the dealer panel
  kSquare,  // 123 x 123 portrait on its own backdrop, for the selection's faces
};

// Faces are numbered 1..10 by expression; any other number is calm.
enum class Expression { kCalm, kSmile, kHappy, kSurprised, kWorried, kCross, kSad, kSmug, kShy, kLaughing };
Expression ExpressionOfFace(int faceNumber);

enum class Eyes { kOpen, kHalf, kClosed };
enum class Mouth { kRest, kHalf, kOpen };

struct Area {
  int left, top, width, height;
};

class OpponentPainter {
 public:
  static int Width(Framing framing);
  static int Height(Framing framing);
  // holdsCard: the figure raises a hand with a card (the second pose).
  static Canvas Paint(const OpponentLook& look, Framing framing, Expression expression, Eyes eyes, Mouth mouth,
                      bool holdsCard = false);
  // Canvas rectangles that hold everything the eye and mouth states change.
  static Area EyeArea(Framing framing);
  static Area MouthArea(Framing framing);
};
