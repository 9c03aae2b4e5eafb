// The flakes' copy: a source picture laid on a 32-bit target, keeping per
// pixel the larger of the two 32-bit values (alpha, being the top byte,
// decides), the source's alpha first scaled by an opacity of 0 to 256 below
// 255; a source pixel whose alpha comes out 0 leaves the target as it is.
// Clipped to the target once, then walked row by row, eight pixels a step
// where the processor has AVX2.
#pragma once
#include <cstdint>

#include "platform/Win32Types.h"

class CImage;

// False when nothing of the source lands on the target.
bool FlakeCopy(CImage& target, const CImage& source, int32_t x, int32_t y, int opacity);
// Sets the part of rect that lies on a 32-bit target to 0 (clear black).
void FlakeClear(CImage& target, const RECT& rect);
