// A railway crossing: two lamps ("crossing1.png", "crossing2.png" of the
// system archive) lit in turn every half second, each time with a bell
// ("crossing.wav") that swells from silence to full volume over four seconds
// and, after FadeOut, dies away again while the lamps keep blinking. It never
// finishes by itself. A missing clip or picture leaves that part out.
#pragma once
#include <array>

#include "platform/Win32Types.h"
#include "runtime/archive/ArchiveId.h"
#include "runtime/image/CImage.h"
#include "runtime/sound/WaveSound.h"
#include "story/effects/ScreenEffect.h"

class SECrossing : public ScreenEffect {
 public:
  static constexpr ArchiveId kArchive = ArchiveId::kSystem;
  // Ticks each lamp stays lit.
  static constexpr int kPhaseTicks = 50;
  static constexpr RECT kLampRects[2] = {{620, 180, 800, 331}, {584, 331, 748, 471}};

  SECrossing();
  ~SECrossing() override;
  void Update(uint32_t now) override;
  void FadeOut() override;

  int Lamp() const { return lamp_; }
  int Volume() const { return volume_; }
  // How often a bell was rung (a muted or missing bell counts too).
  int Rings() const { return rings_; }

 private:
  int64_t lastTime_ = -1;
  int64_t lastPhase_ = -1;
  int lamp_ = 1;
  int64_t fadeClock_ = 0;
  int64_t clock_ = 0;
  int volume_ = 0;
  int startVolume_ = 0;
  bool fading_ = false;
  int rings_ = 0;
  std::array<WaveSound, 2> bells_;
  std::array<CImage, 2> lamps_;
};
