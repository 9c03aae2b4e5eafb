/*
 * Keeps one picture on its own display layer and moves its opacity towards a target. Show must
 * follow the loading or filling, since it hands the layer a pointer to the picture and takes the
 * source size from it.
 */
#include "menus/ThumbnailButton.h"

#include <algorithm>

#include "runtime/archive/ArchiveId.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CPNG.h"

ThumbnailButton::ThumbnailButton(const RECT& rect, int width, int height)
    : rect_{rect.left, rect.top, rect.left + width, rect.top + height} {}

// The list holds a pointer to this object's own layer, which must not outlast it.
ThumbnailButton::~ThumbnailButton() {
  if (registered_ && layerList) layerList->Remove(&layer_);
}

bool ThumbnailButton::LoadPicture(const std::string& entryName) {
  // Held locally first, so a failed load leaves the former picture in place.
  std::shared_ptr<const CImage> picture =
      LoadSharedImageFromArchive(ArchiveNumber(ArchiveId::kSystem), entryName, false);
  if (!picture) return false;
  shared_ = std::move(picture);
  return true;
}

void ThumbnailButton::FillPicture(COLORREF color) {
  // Picture() prefers the shared picture, so it must go or the filled one would stay hidden.
  shared_.reset();
  picture_.Create(rect_.right - rect_.left, rect_.bottom - rect_.top, 32);
  picture_.FillRect(nullptr, color, 255);
}

void ThumbnailButton::Show() {
  const int width = rect_.right - rect_.left;
  const int height = rect_.bottom - rect_.top;
  // The display list only reads the pictures it draws.
  layer_.image = const_cast<CImage*>(&Picture());
  layer_.priority = kPriority;
  // Matches the starting opacity_ of 0, from which Fade brings the picture up.
  layer_.alpha = 0;
  layer_.blend = true;
  layer_.shown = true;
  const POINT at{rect_.left, rect_.top};
  layer_.SetPosition(&at);
  const RECT source{0, 0, std::min(width, Picture().Width()), std::min(height, Picture().Height())};
  layer_.SetSourceRect(&source);
  if (layerList) {
    layerList->Add(&layer_);
    layerList->Invalidate(&layer_, nullptr);
  }
  registered_ = true;
}

void ThumbnailButton::Fade(int ticks) {
  if (opacity_ == target_) return;
  const int step = kFadeSpeed * std::clamp(ticks, 0, 255);
  // Stops exactly at the target: from 98 towards 100, one tick's step of 4 gives 100, not 102.
  opacity_ = opacity_ < target_ ? std::min(opacity_ + step, target_) : std::max(opacity_ - step, target_);
  layer_.alpha = std::clamp(opacity_, 0, 255);
  if (layerList) layerList->Invalidate(&layer_, nullptr);
}

bool ThumbnailButton::HitTest(int x, int y) const {
  return rect_.Contains(x, y);
}

void ThumbnailButton::StampOnto(CImage& canvas) const {
  // A button that was never shown leaves no mark on the canvas.
  if (!registered_) return;
  const RECT source{0, 0, rect_.right - rect_.left, rect_.bottom - rect_.top};
  const POINT at{rect_.left, rect_.top};
  canvas.AlphaBltOpacity(&Picture(), &source, &at, std::clamp(opacity_, 0, 255));
}
