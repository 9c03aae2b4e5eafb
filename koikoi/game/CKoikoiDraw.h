// The koi-koi drawing layer: the deal animation, scores, yaku markers, the
// yaku window and the koi-koi, hand-yaku and score-book panels on top of the
// common Hanafuda drawing. Lifetime, threads and ownership as CHanafudaDraw.
#pragma once
#include "koikoi/game/CHanafudaDraw.h"

class CKoikoiDraw : public CHanafudaDraw {
 public:
  void create(CKoikoi* game, const KoikoiSceneServices& scene) override;

  void initEachGame() override;
  void drawGameName();
  void drawScoreEachGame(int who) override;
  void drawTorifudaKasuNo(int count, const Rectangle& area) override;
  void createScoreBook();
  void InitialScoreBoard() override;
  void UpdateAnyoneYaku() override;
  void drawYakuWindowEachGame(int who) override;
  KoikoiDecision IsBreakGame(int who) override;
  void InitialTeyakuKoikoi();
  void recoverBaseKoiDekiyaku();
  void recoverDrawKoiDekiyaku();
  void LButtonDownSbr(const Point& point);
  void LButtonUpSbr(const Point& point);
  void MouseMoveSbr(const Point& point);

  void initKubari();
  // One step of the deal animation; true once it has finished.
  bool KoikoiKubari();

  // The yaku window of who as it would be drawn.
  YakuWindowLayout BuildYakuWindow(int who) const;

 private:
  int kubariStep_ = 0;
};
