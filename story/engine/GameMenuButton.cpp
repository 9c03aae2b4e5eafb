/*
 * Keeps a button's layer switched between its normal and its enlarged picture, and fades it step
 * by step. Init loads and places both pictures; after that SetHover picks the picture, position
 * and priority, and UpdateAlpha moves the opacity. Changes to the layer are reported to the
 * display list, if there is one.
 */
#include "story/engine/GameMenuButton.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"

GameMenuButton::~GameMenuButton() { Release(); }

void GameMenuButton::Init(GameMenu* owner, LayerList* layerList, const std::string& pictureName, int32_t x,
                          int32_t y) {
  Release();
  owner_ = owner;
  layerList_ = layerList;
  x_ = x;
  y_ = y;
  enabled_ = false;
  hover_ = false;
  alpha_ = 0;
  if (!picture_.Load(kArchive, pictureName, true) || !picture_.IsValid()) {
    DebugPrintf("GameMenuButton::Init() : %s : load failed.\n", pictureName.c_str());
    picture_.Release();
    return;
  }
  const int32_t w = picture_.Width(), h = picture_.Height();
  // A 40 x 30 picture at (100, 200) enlarges to 60 x 45 at (90, 193): half the growth goes to the
  // left and top, the odd pixel to the bottom.
  const int32_t zw = 3 * w / 2, zh = 3 * h / 2;
  if (zoomPicture_.Create(zw, zh, 32)) zoomPicture_.StretchToFit(&picture_);
  normalRect_ = RECT{x, y, x + w, y + h};
  const int32_t zx = x - (zw - w) / 2, zy = y - (zh - h) / 2;
  zoomRect_ = RECT{zx, zy, zx + zw, zy + zh};
  layer_ = std::make_unique<Layer>(&picture_);
  layer_->priority = kPriority;
  layer_->shown = false;
  layer_->blend = true;
  if (layerList_ != nullptr) layerList_->Add(layer_.get());
  Reset();
  enabled_ = true;
}

void GameMenuButton::Reset() {
  alpha_ = 0;
  hover_ = false;
  if (!layer_) return;
  Invalidate();
  // A button hidden while lit must not come back zoomed.
  layer_->image = &picture_;
  layer_->SetSourceRect(nullptr);
  layer_->position = POINT{x_, y_};
  layer_->alpha = 0;
  if (layerList_ != nullptr)
    layerList_->SetPriority(layer_.get(), kPriority);
  else
    layer_->priority = kPriority;
  Invalidate();
}

// Tests the normal rectangle even while the button is enlarged, so the hit area never grows. A
// disabled button is still hit, which lets the bar swallow clicks on it.
bool GameMenuButton::HitTest(int32_t x, int32_t y) const {
  return layer_ != nullptr && normalRect_.Contains(x, y);
}

void GameMenuButton::SetVisible(bool shown) {
  if (!layer_ || layer_->shown == shown) return;
  layer_->shown = shown;
  if (layerList_ != nullptr) {
    layerList_->Invalidate(layer_.get(), nullptr);
    layerList_->SetChanged(true);
  }
}

// The raised priority puts the enlarged picture above neighbouring buttons it may overlap.
void GameMenuButton::SetHover(bool hover) {
  if (!enabled_) hover = false;
  if (hover == hover_ || !layer_) return;
  hover_ = hover;
  Invalidate();
  layer_->image = hover && zoomPicture_.IsValid() ? &zoomPicture_ : &picture_;
  layer_->SetSourceRect(nullptr);
  layer_->position = hover ? POINT{zoomRect_.left, zoomRect_.top} : POINT{x_, y_};
  if (layerList_ != nullptr)
    layerList_->SetPriority(layer_.get(), hover ? kHoverPriority : kPriority);
  else
    layer_->priority = hover ? kHoverPriority : kPriority;
  Invalidate();
}

// From transparent, 165 calls reach the resting opacity; lighting a rested button takes 90 more,
// and so does fading back.
void GameMenuButton::UpdateAlpha() {
  const int before = alpha_;
  if (hover_)
    alpha_ = std::min(alpha_ + 1, kLitAlpha);
  else if (alpha_ < kRestAlpha)
    ++alpha_;
  else if (alpha_ > kRestAlpha)
    --alpha_;
  if (!layer_) return;
  layer_->alpha = std::clamp(alpha_, 0, 255);
  if (alpha_ != before) Invalidate();
}

// The layer leaves the list before it is freed, and the pictures go last because the layer points
// to them.
void GameMenuButton::Release() {
  if (layer_ && layerList_ != nullptr) layerList_->Remove(layer_.get());
  layer_.reset();
  picture_.Release();
  zoomPicture_.Release();
  enabled_ = false;
  hover_ = false;
}

void GameMenuButton::Invalidate() {
  if (!layer_ || layerList_ == nullptr) return;
  layerList_->Invalidate(layer_.get(), nullptr);
  layerList_->SetChanged(true);
}
