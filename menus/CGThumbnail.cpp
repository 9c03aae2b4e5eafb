#include "menus/CGThumbnail.h"

#include <algorithm>

#include "runtime/display/LayerList.h"
#include "story/stage/ViewedCGList.h"

namespace {
constexpr int kSystemArchive = 4;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kBlue = 0xFF0000;  // COLORREF keeps blue in the high byte
}  // namespace

CGThumbnail::CGThumbnail(const std::string& firstName, const RECT& rect)
    : rect_{rect.left, rect.top, rect.left + kWidth, rect.top + kHeight} {
  const std::string picture = !firstName.empty() && firstName[0] == '*' ? firstName.substr(1) : firstName;
  seen_ = viewedCGList && viewedCGList->IsViewed(picture);
  name_ = "th_" + picture;
  if (!seen_) {
    picture_.Create(kWidth, kHeight, 32);
    picture_.FillRect(nullptr, kBlack, 255);
  } else if (!picture_.Load(kSystemArchive, name_, false)) {
    picture_.Create(kWidth, kHeight, 32);
    picture_.FillRect(nullptr, kBlue, 255);
  }
  layer_.image = &picture_;
  layer_.priority = kPriority;
  layer_.alpha = 0;
  layer_.blend = true;
  layer_.shown = true;
  const POINT at{rect_.left, rect_.top};
  layer_.SetPosition(&at);
  const RECT source{0, 0, std::min(kWidth, picture_.Width()), std::min(kHeight, picture_.Height())};
  layer_.SetSourceRect(&source);
  if (layerList) {
    layerList->Add(&layer_);
    layerList->Invalidate(&layer_, nullptr);
  }
  registered_ = true;
}

CGThumbnail::~CGThumbnail() {
  if (registered_ && layerList) layerList->Remove(&layer_);
}

void CGThumbnail::Update(int ticks) {
  if (opacity_ == target_) return;
  const int step = kFadeSpeed * std::clamp(ticks, 0, 255);
  opacity_ = opacity_ < target_ ? std::min(opacity_ + step, target_) : std::max(opacity_ - step, target_);
  layer_.alpha = std::clamp(opacity_, 0, 255);
  if (layerList) layerList->Invalidate(&layer_, nullptr);
}

bool CGThumbnail::HitTest(int x, int y) const {
  return rect_.left <= x && x < rect_.right && rect_.top <= y && y < rect_.bottom;
}

void CGThumbnail::SetHighlight(bool on) { target_ = on && seen_ ? kLitOpacity : kRestingOpacity; }
