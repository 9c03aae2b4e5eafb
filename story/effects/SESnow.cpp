/*
 * Steps the flakes and hands their places to sprites_. Update first checks that a step is due and
 * that the dirty list has room, then fades, rescales the pictures if the intensity changed, and
 * moves the flakes. A flake's sideways flag, set when it is placed, decides how it is placed
 * again, so both forms share this loop.
 */
#include "story/effects/SESnow.h"

#include <algorithm>

#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "story/effects/FlakeCopy.h"

namespace {

// In the order of SnowFlake's size, which indexes the pictures and gives the kind in sprites_.
constexpr const char* kPictureNames[3] = {"snowS.png", "snowM.png", "snowL.png"};
// Past this the intensity no longer depends on the clock.
constexpr int64_t kClockCap = int64_t(1) << 30;

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

SESnow::SESnow() {
  for (int i = 0; i < 3; ++i) pictures_[size_t(i)].Load(kPictureArchive, kPictureNames[i], true);
  for (SnowFlake& flake : flakes_) flake.Spawn(false);
}

SESnow::~SESnow() = default;

void SESnow::SpawnAllSideways() {
  for (SnowFlake& flake : flakes_) flake.SpawnSideways(false);
}

void SESnow::FadeOut() {
  if (fadingOut_) return;
  fadingOut_ = true;
  clock_ = 0;
}

RECT SESnow::PictureRect(const SnowFlake& flake, int32_t x, int32_t y) const {
  const CImage& p = pictures_[size_t(flake.size)];
  return RECT{x, y, x + p.Width(), y + p.Height()};
}

void SESnow::Update(uint32_t now) {
  if (finished_) return;
  CImage* target = Target();
  if (!target) return;
  const int32_t dt = Elapsed(now, lastTime_);
  // The first step always runs; later ones wait for the interval.
  if (lastTime_ >= 0 && (dt == 0 || dt < DrawInterval())) return;
  DirtyRectList* dirty = layers_->GetDirtyRectList();
  // Returns before lastTime_ moves, so the skipped ticks count in the next step, up to kMaxStep.
  if (dirty && !dirty->IsFull() && DirtyRectList::kMaxRects - dirty->Count() < DirtyRectList::kMaxRects / 2) return;
  lastTime_ = now;
  // The flakes are kept, not laid: the picture is made from them when read.
  sprites_.SetPicture(target);
  clock_ = std::min(clock_ + dt, kClockCap);
  if (!fadingOut_)
    intensity_ = static_cast<int>(std::min<int64_t>(intensity_ + clock_ / 16, kFullIntensity));
  else
    intensity_ = static_cast<int>(std::max<int64_t>(intensity_ - clock_ / 16, -1));
  // shownOpacity_ starts at -2, outside the intensity's range of -1 to 256, so the first step
  // scales the pictures.
  if (intensity_ != shownOpacity_) {
    for (size_t i = 0; i < pictures_.size(); ++i) {
      FlakeScale(pictures_[i], intensity_, shown_[i]);
      sprites_.SetKind(int(i), &shown_[i]);
    }
    shownOpacity_ = intensity_;
  }
  for (size_t i = 0; i < flakes_.size(); ++i) {
    SnowFlake& flake = flakes_[i];
    // A flake placed anew is not moved or drawn until the next step.
    if (!flake.alive) {
      if (flake.sideways)
        flake.SpawnSideways(true);
      else
        flake.Spawn(true);
      continue;
    }
    flake.Move(dt);
    RECT area = PictureRect(flake, flake.prevX, flake.prevY);
    // A flake that has just died still marks the rectangle it left, so its last picture goes away.
    if (flake.alive) {
      const RECT now = PictureRect(flake, flake.x, flake.y);
      sprites_.Add(flake.size, flake.x, flake.y);
      area = RECT{std::min(area.left, now.left), std::min(area.top, now.top), std::max(area.right, now.right),
                  std::max(area.bottom, now.bottom)};
    }
    if (dirty && !Empty(area)) dirty->Add(&area);
  }
  if (fadingOut_ && intensity_ < 1) finished_ = true;
}
