// Two yardsticks for the computer opponents, as deciders of a computer seat:
// a player that makes any legal choice at random (from its own generator, so
// the match's cards stay those of the seed), and a greedy one that captures
// the highest card it can and always stops. The game is a view that outlives
// them; they speak no lines.
#pragma once
#include "koikoi/game/KoikoiDecider.h"
#include "koikoi/rules/CKoikoi.h"
#include "runtime/base/RandomGenerator.h"

class RandomLegalDecider final : public KoikoiDecider {
 public:
  RandomLegalDecider(CKoikoi& game, int seat, uint32_t seed);
  int PlayTefuda(bool* wait) override;
  int ChooseBafuda() override;
  bool IsBreakGame() override;

 private:
  CKoikoi& game_;
  int seat_;
  RandomGenerator random_;
};

class GreedyDecider final : public KoikoiDecider {
 public:
  GreedyDecider(CKoikoi& game, int seat) : game_(game), seat_(seat) {}
  int PlayTefuda(bool* wait) override;
  int ChooseBafuda() override;
  bool IsBreakGame() override { return true; }

 private:
  CKoikoi& game_;
  int seat_;
};
