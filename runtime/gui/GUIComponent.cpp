/*
 * Turns a component's state into pixels in its target layer's picture and answers whether a point
 * lies on its shape. A change of state leads to a draw, which copies the matching image to the
 * shape's top-left corner and then passes the touched area to the layer list.
 */
#include "runtime/gui/GUIComponent.h"

#include "platform/DebugOutput.h"
#include "runtime/image/CImage.h"
#include "runtime/gui/GUIShape.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"

void GUIComponent::SetTarget(LayerList* list, Layer* target) {
  list_ = list;
  layer_ = target;
}

GUIComponent::~GUIComponent() { delete shape_; }

// The old shape goes before the clone is made, so the argument must not be the component's own
// shape.
void GUIComponent::SetShape(const GUIShape* shape) {
  delete shape_;
  shape_ = shape != nullptr ? shape->Clone() : nullptr;
}

void GUIComponent::SetImages(CImage* normal, CImage* over, CImage* pressed) {
  normal_ = normal;
  over_ = over;
  pressed_ = pressed;
}

// Points arrive in frame coordinates: with the layer at (100, 50), the point (130, 60) is tested
// against the shape as (30, 10).
bool GUIComponent::HitTest(int32_t x, int32_t y) const {
  if (!enabled_ || shape_ == nullptr) return false;
  if (layer_ != nullptr) {
    x -= layer_->position.x;
    y -= layer_->position.y;
  }
  return shape_->Contains(x, y);
}

void GUIComponent::SetState(int32_t state) {
  if (state == state_) return;
  state_ = state;
  Draw();
}

void GUIComponent::Draw() {
  if (!enabled_ && (state_ == kOver || state_ == kPressed)) {
    // This comes back into Draw() with kNormal, which skips this branch, so the nesting ends after
    // one level.
    SetState(kNormal);  // draws in the normal image
    return;
  }
  if (layer_ == nullptr || shape_ == nullptr) return;
  CImage* picture = layer_->Picture();
  if (picture == nullptr) {
    DebugPrintf("GUIComponent::Draw() : destination image is NULL.\n");
    return;
  }
  // kNone falls through to the normal image as well.
  CImage* image = state_ == kOver ? over_ : state_ == kPressed ? pressed_ : normal_;
  RECT area;
  area.left = shape_->GetLeft();
  area.top = shape_->GetTop();
  if (image != nullptr) {
    picture->Blt(image, nullptr, area.left, area.top);
    area.right = area.left + image->Width();
    area.bottom = area.top + image->Height();
  } else {
    area.right = shape_->GetRight();
    area.bottom = shape_->GetBottom();
    picture->FillRect(&area, 0, 0);
  }
  if (list_ != nullptr) list_->Invalidate(layer_, &area);
}
