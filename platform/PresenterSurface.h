// The surface the presenter shows the 800x600 frame on: a 32-bit BGRA picture of
// the frame's size, updated by rectangles and then presented. Scaling to the
// window and letter-boxing in full screen happen behind this interface.
#pragma once
#include <cstdint>

#include "platform/Win32Types.h"

namespace platform {

class PresenterSurface {
 public:
  virtual ~PresenterSurface() = default;
  // Prepares a surface of the given frame size; false when the device refuses.
  virtual bool Open(int width, int height) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Copies one rectangle of a BGRA picture (pitch in bytes) to the same place on the surface.
  virtual void Upload(const uint8_t* pixels, int pitch, const RECT& rect) = 0;
  // Shows what was uploaded.
  virtual void Present() = 0;
};

}  // namespace platform
