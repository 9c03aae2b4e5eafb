/*
 * Checks a loaded picture's size and depth and, where needed, weighs its colours down to one grey
 * byte per pixel.
 */
#include "story/stage/RulePicture.h"

#include "platform/FrameSize.h"
#include "runtime/image/CImage.h"

namespace rule_picture {

bool Prepare(CImage& picture) {
  if (!picture.IsValid() || picture.Width() != kFrameWidth || picture.Height() != kFrameHeight) {
    picture.Release();
    return false;
  }
  const int32_t bpp = picture.BitsPerPixel();
  if (bpp == 8) return true;
  if (bpp != 24 && bpp != 32) {
    picture.Release();
    return false;
  }
  CImage grey;
  if (!grey.Create(kFrameWidth, kFrameHeight, 8)) {
    picture.Release();
    return false;
  }
  const int32_t step = bpp / 8;
  // Both pictures are walked as one run of pixels without row gaps. Bytes 200, 100, 50 give 24650
  // >> 8 = 96; a fourth byte is skipped.
  const uint8_t* in = picture.Bits();
  uint8_t* out = grey.Bits();
  // Luminance weights that sum to 256, so a grey pixel keeps its value.
  for (size_t i = 0, n = size_t(kFrameWidth) * kFrameHeight; i < n; ++i, in += step)
    out[i] = static_cast<uint8_t>((in[0] * 29u + in[1] * 150u + in[2] * 77u) >> 8);
  grey.SetName(picture.GetName());
  return picture.Copy(&grey);
}

}  // namespace rule_picture
