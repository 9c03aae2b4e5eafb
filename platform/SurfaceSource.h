// Which picture a presenter surface holds whole: the one its last whole-frame
// copy came from, for as long as no copy from any other picture (a movie's
// canvas, a prompt) lands on it and it is neither opened again nor lost.
// While it holds that picture, a copy from it needs only the parts that
// changed since. Holds a view of the picture's first pixel, never read.
#pragma once
#include <cstdint>

#include "platform/Win32Types.h"

namespace platform {

class SurfaceSource {
 public:
  void Forget() { whole_ = nullptr; }
  // A copy of rect from pixels onto a surface of width x height.
  void Copied(const uint8_t* pixels, const RECT& rect, int width, int height) {
    if (rect.left <= 0 && rect.top <= 0 && rect.right >= width && rect.bottom >= height)
      whole_ = pixels;
    else if (pixels != whole_)
      whole_ = nullptr;
  }
  bool HoldsWhole(const uint8_t* pixels) const { return pixels != nullptr && pixels == whole_; }

 private:
  const uint8_t* whole_ = nullptr;
};

}  // namespace platform
