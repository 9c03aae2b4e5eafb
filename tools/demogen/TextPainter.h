// Lays Japanese text out as a coverage plane, with the project's glyph source.
// Glyphs are drawn at four times the size and reduced, so large lettering
// keeps smooth edges.
#pragma once
#include <string>

#include "tools/demogen/Plane.h"

class TextPainter {
 public:
  // face: a font name as the program's settings would give it (UTF-8 here).
  TextPainter(const std::string& face, int pixelSize);

  bool IsUsable() const { return usable_; }
  // Coverage of the text, 0..1, with its pen starting at the plane's left
  // edge and the line's top at the plane's top; `spacing` adds pixels between characters.
  Plane Render(const std::string& utf8, float spacing = 0.0f);

 private:
  std::string face_;
  int size_;
  bool usable_ = false;
};

