// Where the frame lies on a window or screen of any size: scaled to fit with
// its aspect kept and centred (letter-boxed). Used both to draw the frame and to
// turn pointer positions back into frame coordinates, so the two always agree.
#pragma once
#include "platform/Win32Types.h"
#include "platform/FrameSize.h"

namespace platform {

struct FrameMapping {
  int frameWidth = kFrameWidth;
  int frameHeight = kFrameHeight;
  RECT placed;  // the frame's rectangle in output pixels

  static FrameMapping Fit(int outputWidth, int outputHeight, int frameWidth, int frameHeight);
  // Positions outside the placed rectangle map outside the frame (negative or
  // beyond its size), which the frame relies on to notice a pointer that left.
  POINT ToFrame(int outputX, int outputY) const;
  POINT ToOutput(POINT framePoint) const;
};

}  // namespace platform
