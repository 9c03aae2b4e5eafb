// The pixels of one glyph that lies whole inside its picture and its clip,
// by coverage level (0 leaves a pixel; above 4 counts as 4): in rows, each
// pixel's shadow two rows down and two columns on first where its level
// casts one, then the pixel itself, its level's glyph value when replacing
// or at level 4, otherwise the picture's pixel shaded towards the colour by
// the level's weight. A plain scalar form defines the result; the AVX2 and
// AVX-512 forms give exactly the same bytes (an SSE2 machine takes the
// scalar form). Pure functions of their arguments: any thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/image/BlendKernels.h"

namespace glyph_kernels {

// What each level 1..4 writes; index 0 is never read.
struct Look {
  uint32_t glyph[5];
  uint32_t shadow[5];
  uint32_t weight[5];
  bool casts[5];
  // Red, green and blue of the text, as the picture's pixels hold them.
  uint32_t colour;
  bool replace;
};

// (d * (255 - w) + colour * w) >> 8 in each colour byte, the alpha opaque.
uint32_t Shade(uint32_t pixel, uint32_t colour, uint32_t weight);

// The glyph's width x height levels, rows one after another, drawn with its
// top left at at; the picture's rows are stride pixels apart, and the two
// rows and columns past the glyph lie inside the picture when a level casts.
void DrawWhole(blend_kernels::Kind kind, const Look& look, uint32_t* at, ptrdiff_t stride, int width, int height,
               const uint8_t* levels);

}  // namespace glyph_kernels
