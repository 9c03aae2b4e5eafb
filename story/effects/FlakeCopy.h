// The flakes' copy: a source picture laid on a 32-bit target, keeping per
// pixel the larger of the two 32-bit values (alpha, being the top byte,
// decides), the source's alpha first scaled by an opacity of 0 to 256 below
// 255; a source pixel whose alpha comes out 0 leaves the target as it is.
// Clipped to the target once, then walked row by row, eight pixels a step
// where the processor has AVX2 (the last few of a row one by one: masked
// stores cost this processor family several times a full one). Beside it,
// the same copy split in two, for the snow: the source scaled once per
// opacity, then laid with a plain maximum; and the clearing of a flake's
// last place.
#pragma once
#include <cstdint>

#include "platform/Win32Types.h"

class CImage;

// False when nothing of the source lands on the target.
bool FlakeCopy(CImage& target, const CImage& source, int32_t x, int32_t y, int opacity);
// The source with each pixel as the copy at that opacity lays it: alpha
// scaled, and 0 where that alpha comes out 0. Copying the result at full
// opacity (256) gives what copying the source at the opacity gives. False,
// leaving scaled invalid, when the source is not a 32-bit picture.
bool FlakeScale(const CImage& source, int opacity, CImage& scaled);
// The copy at full opacity of a picture FlakeScale made (its clear pixels
// are 0, which never wins): the larger of the two values, nothing else;
// only inside within, when given.
bool FlakeMax(CImage& target, const CImage& scaled, int32_t x, int32_t y, const RECT* within = nullptr);
// Sets the part of rect that lies on a 32-bit target to 0 (clear black).
void FlakeClear(CImage& target, const RECT& rect);
