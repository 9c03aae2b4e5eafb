// The surface the presenter shows the 800x600 frame on: a 32-bit BGRA picture of
// the frame's size, updated by rectangles and then presented. Scaling to the
// window and letter-boxing in full screen happen behind this interface. The
// device may drop the surface's contents (a render reset): it then reads as
// lost, takes no copies, and Open brings it back empty.
#pragma once
#include <cstddef>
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
  // Copies one rectangle of a BGRA picture (pitch in bytes) to the same place
  // on the surface; false when the surface did not take it (closed or lost).
  virtual bool Upload(const uint8_t* pixels, int pitch, const RECT& rect) = 0;
  // The same copy, told that the picture's pixels in rect differ only in the
  // count parts listed from what it held when they were last copied here: a
  // surface that still holds its copy of the picture (SurfaceSource) takes
  // just those parts. By default the whole rectangle is copied.
  virtual bool UploadChanged(const uint8_t* pixels, int pitch, const RECT& rect, const RECT* /*parts*/,
                             size_t /*count*/) {
    return Upload(pixels, pitch, rect);
  }
  // Shows what was uploaded; false when the screen was not updated.
  virtual bool Present() = 0;
  virtual bool IsLost() const = 0;
};

}  // namespace platform
