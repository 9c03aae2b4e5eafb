// The computer opponent of a seat as a decider: each call goes to the seat's
// KoikoiComputer, which reads its level at every decision. The game is a view
// that outlives this object.
#pragma once
#include "koikoi/game/KoikoiComputer.h"
#include "koikoi/game/KoikoiDecider.h"

class ComputerDecider final : public KoikoiDecider {
 public:
  ComputerDecider(CKoikoi& game, int seat) : computer_(game, seat) {}
  int PlayTefuda(bool* wait) override { return computer_.NpcPlayTefuda(wait); }
  int ChooseBafuda() override { return computer_.NpcChooseBafuda(); }
  bool IsBreakGame() override { return computer_.NpcIsBreakGame(); }

 private:
  KoikoiComputer computer_;
};
