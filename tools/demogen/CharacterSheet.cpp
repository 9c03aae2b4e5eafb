/*
 * Two small interpreters that draw pictures from text descriptions. CharacterSheet::Run carries
 * the current name and colours from line to line, and each pose line uses what was set before it:
 * WritePose has PaintStand draw the full figure for the PNG, then draws it again for each eye and
 * mouth state and cuts the face parts out for the animation file. RuleSheet::Run writes one grey
 * picture a line, with RuleValue giving each pixel. Both read the whole description through
 * ReadLines before they draw.
 */
#include "tools/demogen/CharacterSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/SjisText.h"
#include "runtime/image/CImage.h"
#include "tools/demogen/AnimationFile.h"
#include "tools/demogen/Canvas.h"
#include "tools/demogen/PictureDescription.h"
#include "tools/demogen/Plane.h"

namespace {

// Every plane and canvas of a stand has this size, so shapes are painted in stand coordinates
// without an offset.
constexpr int kStandWidth = 360, kStandHeight = 560;
// Where the face parts sit inside a stand (before the lean).
constexpr int kEyesLeft = 130, kEyesTop = 150, kEyesWidth = 100, kEyesHeight = 34;
// The open mouth spans about x 170 to 190 and y 210 to 226, so it fits in this box with a margin.
// A larger mouth in PaintFace needs a larger box, or the frames cut it off.
constexpr int kMouthLeft = 160, kMouthTop = 206, kMouthWidth = 40, kMouthHeight = 22;

struct Palette {
  Colour hair, skin, dress, eyes;
};

// file is the base name of both outputs. The expressions "smile", "worried" and "surprised" change
// the face, and other words leave it neutral. lean is in pixels, positive to the right.
struct Pose {
  std::string file, expression;
  int pattern = 2;
  int lean = 0;
  bool armsUp = false;
};

// Takes a centre and half sizes, unlike Rect, which takes the four edges.
Plane Ellipse(float cx, float cy, float rx, float ry, float blur = 0) {
  Plane p(kStandWidth, kStandHeight);
  p.AddEllipse(cx, cy, rx, ry, 0.8f);
  if (blur > 0) p.Blur(blur);
  return p;
}

Plane Rect(float l, float t, float r, float b, float corner) {
  Plane p(kStandWidth, kStandHeight);
  p.AddRoundRect(l, t, r, b, corner, 0.8f);
  return p;
}

// eyes: 0 open, 1 half, 2 closed; mouth: 0 closed, 1 half, 2 open.
void PaintFace(Canvas& c, const Palette& pal, const Pose& pose, int eyes, int mouth) {
  // The face moves by the full lean, which the crop boxes in WritePose rely on.
  const float dx = float(pose.lean);
  const Colour dark{0.12f, 0.08f, 0.10f}, white{0.97f, 0.96f, 0.94f}, lip{0.72f, 0.32f, 0.34f};
  // Skin over the whole eye and mouth area first, so every frame covers the last.
  c.Paint(Ellipse(180 + dx, 170, 62, 74), pal.skin, 1.0f);
  for (int side = -1; side <= 1; side += 2) {
    // Without a lean the eyes are centred at x 154 and 206.
    const float ex = 180 + dx + side * 26, ey = 168;
    if (eyes == 0 || eyes == 1) {
      // Half the height of the eye. The lid line is placed from it, so it comes down as the eye
      // narrows: its top is at y 157 when open and 162 when half closed.
      const float open = eyes == 0 ? 9.0f : 4.0f;
      c.Paint(Ellipse(ex, ey, 12, open), white, 1.0f);
      c.Paint(Ellipse(ex, ey + (eyes == 0 ? 1 : 0), 7, open * 0.9f), pal.eyes, 1.0f);
      c.Paint(Ellipse(ex + 2, ey - 2, 2, 2), white, eyes == 0 ? 0.9f : 0.5f);
      c.Paint(Rect(ex - 13, ey - open - 2, ex + 13, ey - open + 1, 1), dark, 1.0f);
    } else {
      c.Paint(Rect(ex - 12, ey, ex + 12, ey + 2, 1), dark, 1.0f);
    }
    // Brows tell the expression.
    const float tilt = pose.expression == "worried" ? side * -3.0f : pose.expression == "surprised" ? -5.0f : 0.0f;
    // y grows downwards, so the -5 of "surprised" lifts the brow's top from 148 to 143.
    c.Paint(Rect(ex - 11, ey - 20 + tilt, ex + 11, ey - 17 + tilt, 1.5f), pal.hair, 0.9f);
    if (pose.expression == "smile") c.Paint(Ellipse(ex + side * 6, ey + 18, 9, 4, 3), Colour{0.95f, 0.55f, 0.6f}, 0.5f);
  }
  const float mx = 180 + dx, my = 216;
  if (mouth == 0) {
    // Positive turns the corners up. For a smile the line starts at y 216.9 with the corner dots
    // centred at 214.8; for "worried" it starts at 215.4 with the dots at 216.8. Only a closed
    // mouth shows this.
    const float curve = pose.expression == "smile" ? 3.0f : pose.expression == "worried" ? -2.0f : 0.0f;
    c.Paint(Rect(mx - 9, my + curve * 0.3f, mx + 9, my + 2 + curve * 0.3f, 1), lip, 1.0f);
    if (curve != 0) {
      c.Paint(Ellipse(mx - 9, my - curve * 0.4f, 2, 1.5f), lip, 0.9f);
      c.Paint(Ellipse(mx + 9, my - curve * 0.4f, 2, 1.5f), lip, 0.9f);
    }
  } else {
    const float h = mouth == 1 ? 4.0f : 8.0f;
    c.Paint(Ellipse(mx, my + 2, mouth == 1 ? 8 : 10, h), Colour{0.45f, 0.12f, 0.16f}, 1.0f);
    // The tongue, kept inside the lower part of the mouth by sizes taken from h.
    c.Paint(Ellipse(mx, my + 2 + h * 0.4f, 5, h * 0.4f), Colour{0.85f, 0.4f, 0.45f}, 0.8f);
  }
}

Canvas PaintStand(const Palette& pal, const Pose& pose, int eyes, int mouth) {
  Canvas c(kStandWidth, kStandHeight);
  // Parts move less the lower they are, so the figure bends instead of sliding: a lean of 10 moves
  // the head by 10, the neck by 8, the collar by 6 and the dress by 4.
  const float dx = float(pose.lean);
  // The silhouette decides where the stand is opaque.
  Plane body(kStandWidth, kStandHeight);
  body.AddEllipse(180 + dx, 150, 88, 100, 1.5f);                     // hair
  body.AddRoundRect(160 + dx * 0.8f, 230, 200 + dx * 0.8f, 270, 8, 1.5f);  // neck
  body.AddRoundRect(70 + dx * 0.4f, 262, 290 + dx * 0.4f, 560, 60, 1.5f);  // dress
  if (pose.armsUp) body.AddEllipse(98 + dx * 0.4f, 300, 30, 60, 2.0f);
  body.Clamp01();
  // A new canvas is opaque, so without this the surroundings would stay solid black. Later paints
  // raise alpha, so a shape that reaches past the silhouette shows there as well.
  c.SetAlpha(body);
  c.Paint(body, pal.dress, 1.0f);
  // Dress: a darker hem and a light collar.
  c.PaintGradient(Rect(70 + dx * 0.4f, 262, 290 + dx * 0.4f, 560, 60), pal.dress,
                  Colour{pal.dress.r * 0.55f, pal.dress.g * 0.55f, pal.dress.b * 0.6f}, 262, 560, 1.0f);
  c.Paint(Ellipse(180 + dx * 0.6f, 272, 46, 16, 1), Colour{0.96f, 0.94f, 0.9f}, 0.95f);
  // After the collar, so that the neck stands in front of it.
  c.Paint(Rect(160 + dx * 0.8f, 226, 200 + dx * 0.8f, 268, 8), pal.skin, 1.0f);
  if (pose.armsUp) {
    // Slightly smaller than the arm in the silhouette above; the two have to be moved together.
    c.Paint(Ellipse(98 + dx * 0.4f, 300, 26, 56, 1), pal.dress, 1.0f);
    c.Paint(Ellipse(118 + dx * 0.5f, 250, 16, 14, 1), pal.skin, 1.0f);
  }
  // Hair behind and around the face, a fringe over it.
  c.Paint(Ellipse(180 + dx, 150, 88, 100), pal.hair, 1.0f);
  c.AddLight(Ellipse(160 + dx, 100, 40, 22, 10), Colour{1, 1, 1}, 0.25f);
  // The order matters: the back hair covers the whole face area and must come first, while the
  // fringe must come last to hide the top of the skin, which starts at y 96.
  PaintFace(c, pal, pose, eyes, mouth);
  c.Paint(Ellipse(180 + dx, 108, 70, 40), pal.hair, 1.0f);
  c.Paint(Ellipse(122 + dx, 140, 16, 40), pal.hair, 1.0f);
  c.Paint(Ellipse(238 + dx, 140, 16, 40), pal.hair, 1.0f);
  return c;
}

// Stops at the first file that fails, so the PNG can exist without its animation file.
bool WritePose(const std::string& character, const Palette& pal, const Pose& pose, const std::string& outDir,
               std::string& error) {
  const Canvas stand = PaintStand(pal, pose, 0, 0);
  if (!stand.SavePNG(outDir + "/" + pose.file + ".png")) {
    error = "cannot write " + pose.file + ".png";
    return false;
  }
  // Layer names: "character pattern", the open eyes carrying the blink pattern.
  const char* eyeNames[3] = {"開き目", "中目", "閉じ目"};
  const char* mouthNames[3] = {"閉じ口", "中口", "開き口"};
  AnimationFile ani;
  // The boxes follow the head: a lean of 10 puts the eyes at x 140 and the mouth at 170. The same
  // numbers are stored as the frame offsets, so each part belongs exactly where it was cut out.
  const int ex = kEyesLeft + pose.lean, mx = kMouthLeft + pose.lean;
  // Each frame is cut from a complete stand, so the skin and hair around the part match the PNG.
  // The index is both the state in PaintFace and the place in the name table, so their orders must
  // agree.
  for (int i = 0; i < 3; ++i) {
    // The part names are literals, already Shift-JIS, like the character name.
    const std::string name = character + " " + eyeNames[i] + (i == 0 ? " " + std::to_string(pose.pattern) : "");
    ani.Add(name, PaintStand(pal, pose, i, 0).Crop(ex, kEyesTop, kEyesWidth, kEyesHeight), ex, kEyesTop);
  }
  // The mouth box starts at y 206, below the end of the eye box at 184, so the two sets can be
  // combined freely.
  for (int i = 0; i < 3; ++i) {
    const std::string name = character + " " + mouthNames[i];
    ani.Add(name, PaintStand(pal, pose, 0, i).Crop(mx, kMouthTop, kMouthWidth, kMouthHeight), mx, kMouthTop);
  }
  if (!ani.Write(outDir + "/" + pose.file + ".ani")) {
    error = "cannot write " + pose.file + ".ani";
    return false;
  }
  return true;
}

// Adds one list of words for each line that has any, so callers may read the first word unchecked.
// A '#' makes a comment only as the first character, which leaves colour values free to use it.
// Skipped lines still count towards the number in the error.
bool ReadLines(const std::string& path, std::vector<std::vector<std::string>>& lines, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> words;
    if (!SplitWords(line, words)) {
      error = "line " + std::to_string(number) + ": open quote";
      return false;
    }
    if (!words.empty()) lines.push_back(words);
  }
  return true;
}

// Grey value 0..1 of a rule at (x, y): 0 changes first.
float RuleValue(const std::string& kind, int x, int y, const Plane& clouds) {
  const float u = x / 800.0f, v = y / 600.0f;
  // Runs from the top left to the bottom right; the middle of the picture gives 0.5.
  if (kind == "diagonal") return std::clamp((u + v) / 2.0f, 0.0f, 1.0f);
  // The 0.75 brings the height to the scale of the width, so the rings are round. A corner lies at
  // 0.625, just over the divisor, and is clamped to 1.
  if (kind == "radial") return std::clamp(std::hypot(u - 0.5f, (v - 0.5f) * 0.75f) / 0.62f, 0.0f, 1.0f);
  // Slats of 40 rows, with the lower ones slightly later: row 20 gives 0.4 + 0.007. The largest
  // value is about 0.98, so no clamp is needed.
  if (kind == "blinds") return std::fmod(y, 40.0f) / 40.0f * 0.8f + v * 0.2f;
  return clouds.At(x, y);
}

}  // namespace

// Steps run in order, so a bad line stops the run but leaves the files of earlier poses in place.
// An open quote is found while reading, before anything is written.
bool CharacterSheet::Run(const std::string& descriptionPath, const std::string& outDir, std::string& error) {
  std::vector<std::vector<std::string>> lines;
  if (!ReadLines(descriptionPath, lines, error)) return false;
  std::string character;
  Palette pal{{0.2f, 0.15f, 0.2f}, {0.98f, 0.86f, 0.78f}, {0.5f, 0.2f, 0.3f}, {0.3f, 0.2f, 0.4f}};
  for (const auto& w : lines) {
    if (w[0] == "character" && (w.size() == 2 || w.size() == 3)) {
      // The name and the part are joined by a space in the layer names, so the code may not
      // contain one. The cast is needed because bytes from 0x80 up are negative where char is
      // signed.
      for (char ch : w[1])
        if (static_cast<unsigned char>(ch) >= 0x80 || ch == ' ') return (error = "character codes are ASCII"), false;
      // The face layers carry the name the character speaks under, so that
      // lip sync finds them from the speaker of a message.
      character = w[1];
      if (w.size() == 3 && !platform::Utf8ToSjis(w[2], character))
        return (error = "the spoken name has no Shift-JIS form"), false;
    } else if (w[0] == "colours" && w.size() == 5) {
      // The order is hair, skin, dress, eyes, and the set holds until the next such line.
      if (!Colour::Parse(w[1], pal.hair) || !Colour::Parse(w[2], pal.skin) || !Colour::Parse(w[3], pal.dress) ||
          !Colour::Parse(w[4], pal.eyes))
        return (error = "colours: #rrggbb expected"), false;
    } else if (w[0] == "pose" && w.size() >= 4) {
      Pose pose;
      pose.file = w[1];
      pose.expression = w[2];
      pose.pattern = std::atoi(w[3].c_str());
      for (size_t i = 4; i < w.size(); ++i) {
        // The search is tied to position 0, so this is a prefix test. "lean=-8" gives -8, a lean
        // to the left.
        if (w[i].rfind("lean=", 0) == 0) pose.lean = std::atoi(w[i].c_str() + 5);
        if (w[i] == "arms=up") pose.armsUp = true;
      }
      if (character.empty()) return (error = "pose before character"), false;
      if (!WritePose(character, pal, pose, outDir, error)) return false;
    } else {
      return (error = "unknown step " + w[0]), false;
    }
  }
  return true;
}

bool RuleSheet::Run(const std::string& descriptionPath, const std::string& outDir, std::string& error) {
  std::vector<std::vector<std::string>> lines;
  if (!ReadLines(descriptionPath, lines, error)) return false;
  for (const auto& w : lines) {
    if (w[0] != "rule" || w.size() != 3) return (error = "rule FILE KIND expected"), false;
    Plane clouds(800, 600);
    if (w[2] == "clouds") {
      // A fixed seed, so each run gives the same clouds.
      uint32_t seed = 7;
      for (float& v : clouds.Values()) v = float((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f;
      // Turns the noise into broad patches, but also draws the values together around the middle,
      // so the range is stretched afterwards.
      clouds.Blur(24);
      // Started the wrong way round so that the first value sets both.
      float lo = 1, hi = 0;
      for (float v : clouds.Values()) lo = std::min(lo, v), hi = std::max(hi, v);
      // With lo = 0.45 and hi = 0.55, 0.475 becomes 0.25. The floor guards against a plane of one
      // single value.
      for (float& v : clouds.Values()) v = (v - lo) / std::max(hi - lo, 1e-6f);
    }
    // Written as grey RGB; the player turns rule pictures into one byte a pixel.
    CImage grey(800, 600, 24);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const uint8_t g = uint8_t(std::lround(RuleValue(w[2], x, y, clouds) * 255));
        // A row is 2400 bytes, a multiple of 4, so rows follow each other without padding even
        // when aligned to 4 bytes.
        uint8_t* p = grey.Bits() + (size_t(y) * 800 + x) * 3;
        p[0] = p[1] = p[2] = g;
      }
    // The name is used as written and must bring its own ".png", unlike the file of a pose.
    if (!grey.SavePNG(outDir + "/" + w[1])) return (error = "cannot write " + w[1]), false;
  }
  return true;
}
