#include "menus/fwmThumb.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "runtime/display/LayerList.h"

namespace {
constexpr int kSystemArchive = 4;
constexpr COLORREF kBlue = 0xFF0000;  // COLORREF keeps blue in the high byte
}  // namespace

fwmThumb::fwmThumb(const std::string& name, const RECT& rect)
    : name_(name), rect_{rect.left, rect.top, rect.left + kWidth, rect.top + kHeight} {
  if (!picture_.Load(kSystemArchive, name_, false)) {
    DebugPrintf("fwmThumb::fwmThumb() : %s load failed.\n", name_.c_str());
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

fwmThumb::~fwmThumb() {
  if (registered_ && layerList) layerList->Remove(&layer_);
}

void fwmThumb::Fade(int ticks) {
  if (opacity_ == target_) return;
  const int step = kFadeSpeed * std::clamp(ticks, 0, 255);
  opacity_ = opacity_ < target_ ? std::min(opacity_ + step, target_) : std::max(opacity_ - step, target_);
  layer_.alpha = std::clamp(opacity_, 0, 255);
  if (layerList) layerList->Invalidate(&layer_, nullptr);
}

bool fwmThumb::HitTest(int x, int y) const {
  return rect_.left <= x && x < rect_.right && rect_.top <= y && y < rect_.bottom;
}

void fwmThumb::SetHighlight(bool on) { target_ = on ? kLitOpacity : kRestingOpacity; }
