/*
 * Places a frame centred in an output area at its own aspect ratio, and converts points between
 * the two. Fit computes the placed rectangle that both conversions scale by.
 */
#include "platform/FrameMapping.h"

#include <cstdint>

namespace platform {
namespace {
// Rounds down where C++ division rounds toward zero: -1 / 3 gives -1, not 0, so a point just left
// of or above the picture does not land on its first column or row.
int FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}
}  // namespace

FrameMapping FrameMapping::Fit(int outputWidth, int outputHeight, int frameWidth, int frameHeight) {
  FrameMapping m;
  m.frameWidth = frameWidth;
  m.frameHeight = frameHeight;
  if (outputWidth <= 0 || outputHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) {
    m.placed = {0, 0, frameWidth, frameHeight};
    return m;
  }
  // Full width is tried first. A 640x480 frame in 1920x1080 would need height 1440, so height
  // becomes 1080, width 1440 and left 240.
  int width = outputWidth;
  int height = static_cast<int>(int64_t(outputWidth) * frameHeight / frameWidth);
  if (height > outputHeight) {
    height = outputHeight;
    width = static_cast<int>(int64_t(outputHeight) * frameWidth / frameHeight);
  }
  const int left = (outputWidth - width) / 2;
  const int top = (outputHeight - height) / 2;
  m.placed = {left, top, left + width, top + height};
  return m;
}

POINT FrameMapping::ToFrame(int outputX, int outputY) const {
  const int width = placed.right - placed.left;
  const int height = placed.bottom - placed.top;
  if (width <= 0 || height <= 0) return {outputX, outputY};
  return {FloorDiv(int64_t(outputX - placed.left) * frameWidth, width),
          FloorDiv(int64_t(outputY - placed.top) * frameHeight, height)};
}

POINT FrameMapping::ToOutput(POINT framePoint) const {
  const int width = placed.right - placed.left;
  const int height = placed.bottom - placed.top;
  // The centre of the frame pixel, so that mapping back lands on the same pixel.
  return {placed.left + static_cast<int>((int64_t(framePoint.x) * 2 + 1) * width / (2 * frameWidth)),
          placed.top + static_cast<int>((int64_t(framePoint.y) * 2 + 1) * height / (2 * frameHeight))};
}

}  // namespace platform
