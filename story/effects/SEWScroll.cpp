#include "story/effects/SEWScroll.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/DebugOutput.h"
#include "platform/FrameSize.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/PicturePlace.h"
#include "runtime/image/ImageSlotTable.h"
#include "story/script/ScriptEngineInterface.h"

namespace {

// A long-running scroll's tick count, kept far from overflow; a multiple of
// nothing in particular, so it only matters after years of play.
constexpr int64_t kElapsedCap = int64_t(1) << 50;

}  // namespace

SEWScroll::SEWScroll() = default;

SEWScroll::~SEWScroll() = default;

bool SEWScroll::SetParameters(const std::string& file, int32_t cycle, int32_t step) {
  DebugPrintf("SEWScroll::SetParameters( filename=%s, cycle=%d, step=%d ) is called.\n", file.c_str(), cycle, step);
  step_ = step;
  cycle_ = cycle;
  startX_ = 0;
  baseY_ = 0;
  std::string name = file;
  const size_t colon = file.rfind(':');
  if (colon != std::string::npos) {
    name = file.substr(0, colon);
    startX_ = ScriptEngineInterface::parseInt(file.substr(colon + 1), 0);
  }
  picture_.Release();
  bool loaded = false;
  if (pictureCache_) {
    // A copy: the cache hands the slot to another picture later.
    const CImage* cached = pictureCache_->Get(name, false);
    loaded = cached && picture_.Copy(cached);
  } else {
    loaded = picture_.Load(kArchive, name, false);
    if (!loaded) DebugPrintf("SEWScroll::SetParameters : LoadPNG(%s) failed.\n", name.c_str());
  }
  if (!loaded || picture_.BitsPerPixel() != 32 || picture_.Width() <= 0) {
    picture_.Create(kFrameWidth, kFrameHeight, 32);
    picture_.ClearToColor(255);
  }
  amplitude_ = std::abs((picture_.Height() - kFrameHeight) / 2);
  if (startX_ < 0 || startX_ >= picture_.Width()) startX_ = 0;
  lastX_ = startX_;
  lastY_ = baseY_;
  lastTime_ = -1;
  elapsed_ = 0;
  fadingOut_ = false;
  ready_ = true;
  return true;
}

void SEWScroll::Update(uint32_t now) {
  if (!ready_) return;
  CImage* target = Target();
  if (!target) return;
  const int32_t dt = Elapsed(now, lastTime_);
  if (lastTime_ >= 0 && (dt == 0 || dt < DrawInterval())) return;
  lastTime_ = now;
  elapsed_ = (elapsed_ + dt) % kElapsedCap;
  const int64_t W = picture_.Width(), H = picture_.Height();
  // A step of 0, or one so large that a whole turn is under a tick, does not
  // drift; a cycle of 0 or less does not bob.
  int64_t x = startX_;
  const int64_t turn = step_ != 0 ? W * 10 / step_ : 0;
  if (turn != 0) x += ((elapsed_ % turn) * step_) / 10;
  double bob = 0;
  if (cycle_ > 0) bob = std::sin(2 * std::numbers::pi * double(elapsed_ % cycle_) / cycle_);
  int64_t y = int64_t(baseY_) + static_cast<int64_t>(amplitude_ + amplitude_ * bob);
  if (x == lastX_ && y == lastY_) return;
  lastX_ = static_cast<int32_t>(x);
  lastY_ = static_cast<int32_t>(y);
  int64_t xm = x % W;
  if (xm < 0) xm += W;
  const int64_t width = xm + kFrameWidth > W ? W - xm : kFrameWidth;
  y = WindowOnPicture(y, H, kFrameHeight);
  const RECT first{int32_t(xm), int32_t(y), int32_t(xm + width), int32_t(y + kFrameHeight)};
  target->Blt(&picture_, &first, 0, 0);
  if (width < kFrameWidth) {
    const RECT second{0, int32_t(y), int32_t(kFrameWidth - width), int32_t(y + kFrameHeight)};
    target->Blt(&picture_, &second, int32_t(width), 0);
  }
  layers_->Invalidate(layer_, nullptr);
}
