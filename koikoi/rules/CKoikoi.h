// Koi-koi on the base state: the deal, the progress records, yaku, hand yaku,
// month scoring and the match's end. The state machine and the drawing layer
// drive these operations; the computer's choices live beside them and read
// the same fields. Lifetime and threads as CHanafuda.
#pragma once
#include "koikoi/rules/CHanafuda.h"

class CKoikoi : public CHanafuda {
 public:
  // The field has room for 17 cards: the most that a deal in three months
  // followed by one card of each other month leaves there.
  static constexpr int kFieldSize = 17;

  // State-machine state that a new match starts in (the dealer decision).
  static constexpr int kStateOyakime = 1000;

  CKoikoi(KoikoiSceneLink* link, RandomSource* random);

  void create(KoikoiOptions* options) override;
  void initGameSub() override;
  void Deal() override;
  int UpdateNpcYakuState(int who, const CFuda& card) override;

  // -1 when who's yaku total changed, else 0.
  int CheckYaku(int who);
  int CheckTeyaku();
  int CheckTeyakuOf(int who);
  void ScoreTeyaku();
  void ScoreMonth();
  // 1 when the match is over.
  int FinishOneGame();

 private:
  void SetUpProgress();
  bool AnyMonthWholeOnField() const;
  void EnterYaku(int who, int id, int points);
  int PileCount(int who, int kind) const;
  int BothPiles(int kind) const;
  void CheckCountYaku(int who, int id, int kind, int total, int needed);
};
