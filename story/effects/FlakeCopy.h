// The flakes' copy: a source picture laid on a 32-bit target, keeping per
// pixel the larger of the two 32-bit values (alpha, being the top byte,
// decides), the source's alpha first scaled by an opacity of 0 to 256 below
// 255. Clipped to the target once, then walked row by row with pointers.
#pragma once
#include <cstdint>

class CImage;

// False when nothing of the source lands on the target.
bool FlakeCopy(CImage& target, const CImage& source, int32_t x, int32_t y, int opacity);
