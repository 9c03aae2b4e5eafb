// Row kernels of the blending transitions. The scalar forms define the
// result; the packed forms give exactly the same bytes.
//
// Per colour byte: out = src + floor((tgt - src) * w / 256); alpha is 255.
#pragma once
#include <cstdint>

#include "runtime/image/BlendKernels.h"

namespace transition_kernels {

using Kind = blend_kernels::Kind;

// One weight for the whole row, 0..256.
void CrossFadeRow(Kind kind, uint32_t* out, const uint32_t* src, const uint32_t* tgt, int count, int weight);
// Weight per pixel from the rule byte m: w = clamp(m + progress - 256, 0, 255); progress 0..511.
void RuleFadeRow(Kind kind, uint32_t* out, const uint32_t* src, const uint32_t* tgt, const uint8_t* rule, int count,
                 int progress);

inline void CrossFadeRow(uint32_t* out, const uint32_t* src, const uint32_t* tgt, int count, int weight) {
  CrossFadeRow(blend_kernels::Best(), out, src, tgt, count, weight);
}
inline void RuleFadeRow(uint32_t* out, const uint32_t* src, const uint32_t* tgt, const uint8_t* rule, int count,
                        int progress) {
  RuleFadeRow(blend_kernels::Best(), out, src, tgt, rule, count, progress);
}

}  // namespace transition_kernels
