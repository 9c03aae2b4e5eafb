/*
 * Runs lamps and bells on two clocks that Update advances together. One sets the volume and starts
 * again at FadeOut; the other counts the 50-tick phases and runs on, so the blinking keeps its
 * rhythm. When the phase changes, the lit lamp is erased, the other is drawn and the bell of the
 * same index is played.
 */
#include "story/effects/SECrossing.h"

#include <algorithm>

#include "platform/DebugOutput.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazArchive.h"
#include "runtime/display/LayerList.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/stores/Parameters.h"

namespace {

constexpr const char* kLampNames[2] = {"crossing1.png", "crossing2.png"};
constexpr int64_t kClockCap = int64_t(1) << 40;

}  // namespace

SECrossing::SECrossing() {
  // One line for a missing clip, not one per bell.
  PazArchive* archive = GetArchive(kArchive);
  for (WaveSound& bell : bells_) {
    bell.SetDevice(soundDevice);
    if (!archive || !bell.Load(archive, "crossing.wav")) {
      DebugPrintf("SECrossing : crossing.wav load failed.\n");
      break;
    }
  }
  for (int i = 0; i < 2; ++i) lamps_[size_t(i)].Load(kArchive, kLampNames[i], true);
}

SECrossing::~SECrossing() {
  for (WaveSound& bell : bells_) bell.Stop();
}

void SECrossing::FadeOut() {
  if (fading_) return;
  fading_ = true;
  fadingOut_ = true;
  fadeClock_ = 0;
}

void SECrossing::Update(uint32_t now) {
  if (finished_) return;
  CImage* target = Target();
  if (!target) return;
  const int32_t dt = Elapsed(now, lastTime_);
  if (dt == 0) return;
  lastTime_ = now;
  fadeClock_ = std::min(fadeClock_ + dt, kClockCap);
  clock_ = std::min(clock_ + dt, kClockCap);
  const int64_t c = fadeClock_ / 4;
  // Until FadeOut, startVolume_ follows the volume, so the fade goes down from whatever was
  // reached: from 60, 40 ticks later c is 10 and the volume 50.
  if (!fading_)
    volume_ = startVolume_ = static_cast<int>(std::min<int64_t>(c, 100));
  else
    volume_ = static_cast<int>(std::max<int64_t>(startVolume_ - c, 0));
  for (WaveSound& bell : bells_) bell.SetVolume(volume_);
  const int64_t phase = clock_ / kPhaseTicks;
  // lastPhase_ starts at -1 and lamp_ at 1, so the first step lights lamp 0 at once. A step of 100
  // ticks spans two phases but switches once.
  if (phase == lastPhase_) return;
  lastPhase_ = phase;
  const int was = lamp_;
  lamp_ = (lamp_ + 1) % 2;
  const RECT& old = kLampRects[was];
  target->FillRect(&old, 0, 0);
  layers_->Invalidate(layer_, &old);
  const RECT& lit = kLampRects[lamp_];
  if (lamps_[size_t(lamp_)].IsValid()) target->Blt(&lamps_[size_t(lamp_)], nullptr, lit.left, lit.top);
  layers_->Invalidate(layer_, &lit);
  ++rings_;
  if (!(parameters && parameters->GetMuteSE())) bells_[size_t(lamp_)].Play(false, volume_);
}
