// A layer's own drawing, set on the layer by the layer's owner: the display
// list asks it first and draws the layer's picture only when it declines.
// It must draw exactly what the picture would draw, so that every reader of
// the screen (compose, snapshots, screenshots) sees the same pixels whichever
// way is taken. Main thread only; the layer holds it as a view, and its owner
// takes it off the layer before it goes.
#pragma once
#include <cstdint>

#include "platform/Win32Types.h"

class CImage;
class Layer;

class LayerDrawer {
 public:
  virtual ~LayerDrawer() = default;
  // Draws the part source (in the picture's coordinates) of layer at (x, y)
  // of target, as the layer's flags say; false when it leaves that to the
  // picture, having drawn nothing.
  virtual bool Draw(const Layer& layer, CImage* target, const RECT& source, int32_t x, int32_t y) const = 0;
};
