// The drawing layer of a Hanafuda match: it turns the game's events into
// requests to the card-game scene (cards placed and flown, buttons, the deck
// card, panels, the opponent's lines) and turns the player's clicks on card
// buttons into the game's choices. A computer seat's choices are made here in
// the same call that asks for them, so a computer never waits for a click.
//
// It is the game's scene link. One object per match, created before the game
// and linked to it by create(); the game and the scene are views that outlive
// it. Nothing here blocks: animations and panels are left to the scene, which
// holds the state machine while they last. Picture work that only the scene
// can do is not done here; those operations only log.
#pragma once
#include <cstdint>
#include <memory>

#include "koikoi/game/ComputerDecider.h"
#include "koikoi/game/FieldSlotTable.h"
#include "koikoi/game/KoikoiDecider.h"
#include "koikoi/game/KoikoiDecision.h"
#include "koikoi/game/KoikoiSceneServices.h"
#include "koikoi/rules/CKoikoi.h"
#include "koikoi/rules/KoikoiSceneLink.h"
#include "platform/Geometry.h"

class CHanafudaDraw : public KoikoiSceneLink {
 public:
  CHanafudaDraw();
  ~CHanafudaDraw() override;
  CHanafudaDraw(const CHanafudaDraw&) = delete;
  CHanafudaDraw& operator=(const CHanafudaDraw&) = delete;

  // Links the game and the scene and makes each computer seat's opponent.
  virtual void create(CKoikoi* game, const KoikoiSceneServices& scene);
  // Replaces the choices of a computer seat (a view); null restores its
  // computer opponent.
  void SetDecider(int seat, KoikoiDecider* decider);
  KoikoiDecider& Decider(int seat);

  // --- the scene link ------------------------------------------------------
  void KoikoiWait(int milliseconds, int flag) override;
  void KoikoiVoice(KoikoiSound sound, int flag) override;
  int DisplayNpcMessage(int npc, NpcMessage message, int always) override;
  void redrawTefuda(int who, int mask) override;
  void initGame() override;
  void initOyakime() override;

  // --- virtual operations ----------------------------------------------------
  virtual void initEachGame() {}
  virtual void drawScoreEachGame(int who) {}
  virtual void drawTorifudaKasuNo(int count, const Rectangle& area) {}
  virtual void InitialScoreBoard() {}
  virtual void InitialSeisan();
  virtual int Check_Torifuda(bool* wait);
  virtual void UpdateAnyoneYaku() {}
  virtual void drawYakuWindow(int who);
  virtual void drawYakuWindowEachGame(int who) {}
  // The decision word once the panel answered (and the window is gone);
  // pending while it is open or the word holds no answer.
  virtual KoikoiDecision IsBreakGame(int who) { return KoikoiDecision::kPending; }
  virtual KoikoiDecision IsKakunin();

  // --- operations that do work -------------------------------------------
  void createCard2Players();
  int controlOyakime();
  void startGame2P();
  void InitialChoiceTefuda();
  int ChoosingTefuda(bool* wait);
  void recoverChoicetefuda();
  void pullYamafuda();
  void InitialChoosing();
  int NowChoosing();
  void AfterChoosing();
  void eraseKirifuda();
  void drawKirifuda();
  // Starts the played card's flight to where drawKirifuda sent it.
  void moveKirifuda();
  void UpdateAfterAction();
  // After the play: the hand card leaves the hand, and captured cards fly
  // off to their owner's pile, which is redrawn.
  void UpdateTefudaAndTorifuda();
  bool LastPlayCaptured() const { return lastResult_ != 0; }
  void drawTorifuda(int who);

  // --- operations that only log --------------------------------------------
  void loadBmp();
  void deleteBmp();
  void deleteBackBmp();
  void createBase();
  void drawBase();
  void drawBase(const Rectangle& area);
  void copyBase();
  void drawCard(int who, const Point& at, const CFuda& card);
  void drawCard(const Point& at, const CFuda& card);
  void createCard3Players();
  void createRightCard();
  void drawCard3P();
  void drawTukiTable();
  void drawTukiTable_12();
  void loadNpcFaces();
  void EraseNpcMessage();
  void setNpcFace();
  void createScoreBook2player();
  void InitialScoreBoard2player();
  void drawSwitchToDisplay();
  void drawSwitch();
  void Kubari2P();
  void InitialNoGame();
  void drawUra();
  void drawYama();
  void eraseYama();
  void eraseTefuda(int who);
  void clearTefuda();
  void eraseYakuWindow();

  // Hand-yaku rows of the hand-yaku panel.
  static constexpr int kTeyakuRowNone = -1;
  static constexpr int kTeyakuRowTeshi = 0;
  static constexpr int kTeyakuRowKuttsuki = 1;

  // Name row of a seat: 0 for the player's seat, the opponent number 1..11
  // for the other, -1 (no name) for an unknown opponent.
  int NameRow(int who) const;
  // Row of a hand-yaku type (cards::kTeshi, cards::kKuttsuki), -1 for none.
  static int TeyakuRow(int type);
  // Whether who is asked koi-koi or stop: only a player with cards left in
  // hand, since koi-koi on an empty hand can gain nothing.
  bool OffersKoikoi(int who) const;

  // --- state the scene's panels and the tests read -------------------------
  // The koi-koi panel's answer, handed back by the scene.
  KoikoiDecision decision = KoikoiDecision::kPending;
  int32_t scroll = 0;
  Rectangle yakuWindowRect;
  int32_t selecting = 0;
  int32_t handPosition = 0;
  int32_t candidate = 0;

 protected:
  Rectangle HandRect(int who, int i) const;
  void PlaceHand(int who);
  void PlaceField(int fromSlot);
  void PlaceFieldCard(int slot);
  void ClearFieldCard(int slot);
  // The pointer above each field card the player may take, or their places cleared.
  void ShowCandidateGuides(bool show);
  bool IsHumanTurn() const;

  CKoikoi* game_ = nullptr;
  KoikoiSceneServices scene_;
  Point cardSize_;
  Point smallCardSize_;
  int32_t lastResult_ = 0;
  // The last play's result kept after the capture for the later steps.
  int32_t keptResult_ = 0;
  // The played card's flight.
  Point moveFrom_;
  Point moveTo_;
  CFuda moveCard_;
  // Field cards the last capture took, with their places.
  CFuda taken_[3];
  Point takenFrom_[3];
  int32_t takenCount_ = 0;
  // The field slots the player may choose, by their place in the candidates.
  FieldSlotTable fieldSlots_;

 private:
  std::unique_ptr<ComputerDecider> computers_[CHanafuda::kPlayerSlots];
  KoikoiDecider* deciders_[CHanafuda::kPlayerSlots] = {};
};
