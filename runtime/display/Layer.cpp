/*
 * Records a layer's placement as plain values the display list reads when drawing; only
 * destruction touches the list.
 */
#include "runtime/display/Layer.h"

#include "runtime/image/CImage.h"
#include "runtime/display/LayerList.h"

Layer::Layer(CImage* image) : image(image), shown(image != nullptr) { SetSourceRect(nullptr); }

Layer::~Layer() {
  // Remove ignores a layer that was never added.
  if (layerList) layerList->Remove(this);
}

void Layer::SetPosition(const POINT* point) { position = point ? *point : POINT{}; }

void Layer::SetSourceRect(const RECT* rect) {
  if (rect)
    sourceRect = *rect;
  else if (image && image->IsValid())
    sourceRect = RECT{0, 0, image->Width(), image->Height()};
  else
    sourceRect = RECT{};
}

void Layer::SetUp(CImage* picture, const Setup& setup) {
  image = picture;
  priority = setup.priority;
  position = setup.at;
  // Reads the image assigned above, so it must come after it.
  SetSourceRect(nullptr);
  shown = setup.shown;
  blend = setup.blend;
}

// A source of (10, 0, 50, 20) at (100, 30) gives (100, 30, 140, 50).
RECT Layer::Area() const {
  return RECT{position.x, position.y, position.x + (sourceRect.right - sourceRect.left),
              position.y + (sourceRect.bottom - sourceRect.top)};
}
