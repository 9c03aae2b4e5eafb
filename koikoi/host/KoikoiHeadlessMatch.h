// One whole koi-koi match on the headless host: it owns the generator, the
// options, the host, the drawing layer and the game, and plays frames in the
// scene's order (waits, then an open panel, then one step of the game).
// Seat 1 is always a computer; seat 0 is the player, answered by the host's
// script and policy, or a computer too. Levels go into the program-wide level
// table when the match is made, so only one match is played at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "koikoi/game/CKoikoiDraw.h"
#include "koikoi/game/KoikoiGame.h"
#include "koikoi/host/KoikoiHeadlessHost.h"
#include "koikoi/rules/KoikoiOptions.h"
#include "runtime/base/RandomGenerator.h"

class KoikoiHeadlessMatch {
 public:
  struct Setup {
    uint32_t seed = 1;
    int months = 12;
    // Level of each seat (1..11); seat 0 counts only when it is a computer.
    int levels[2] = {0, 5};
    bool computerSeat0 = false;
    // Rules other than the months; the defaults switch everything on.
    CKoikoiRule rule;
    KoikoiHeadlessHost::Settings host;
    // The generator the match draws from; null: its own, seeded with seed.
    RandomSource* random = nullptr;
  };

  explicit KoikoiHeadlessMatch(const Setup& setup);
  ~KoikoiHeadlessMatch();
  KoikoiHeadlessMatch(const KoikoiHeadlessMatch&) = delete;
  KoikoiHeadlessMatch& operator=(const KoikoiHeadlessMatch&) = delete;

  // One frame; false once the match is over.
  bool Frame();
  // Frames until the match ends or maxFrames have run, advancing the manual
  // clock by ticksPerFrame after each; true when the match ended.
  bool Run(int maxFrames = 1000000, uint32_t ticksPerFrame = 0);
  bool Finished() const { return finished_; }
  int Frames() const { return frames_; }

  KoikoiHeadlessHost& Host() { return host_; }
  KoikoiGame& Game() { return game_; }
  CKoikoiDraw& Draw() { return draw_; }
  // The states stepped through, one entry per change.
  const std::vector<int>& StateTrace() const { return states_; }

 private:
  void RecordPlay();

  RandomGenerator ownRandom_;
  RandomSource* random_;
  KoikoiOptions options_;
  KoikoiHeadlessHost host_;
  CKoikoiDraw draw_;
  KoikoiGame game_;
  std::vector<int> states_;
  bool finished_ = false;
  int frames_ = 0;
};
