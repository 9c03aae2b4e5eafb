// Everything the card game asks of its scene: clicks and buttons, waits and
// clocks, sounds, the opponent's face, voice and balloon, the drawing on the
// table, flying cards and the modal panels. The drawing layer and the state
// machine call these and nothing else of the scene; the card-game scene
// implements them over real pictures and sounds, the headless host over a
// recording. No call blocks: a wait only loads the wait counter, a panel or a
// moving card only holds the scene's next call of the state machine. Main
// thread only. A panel's answer comes back as a value through the function
// handed over with it, once the panel has it and at the latest as it closes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "koikoi/game/KoikoiDecision.h"
#include "koikoi/game/KoikoiInstruction.h"
#include "koikoi/game/YakuWindowLayout.h"
#include "koikoi/rules/CFuda.h"
#include "koikoi/rules/KoikoiSound.h"
#include "koikoi/rules/NpcMessage.h"
#include "koikoi/rules/XGeometry.h"

class KoikoiSceneServices {
 public:
  virtual ~KoikoiSceneServices() = default;

  // --- clicks and card buttons -----------------------------------------
  // True when a click was pending; it is dropped.
  virtual bool ConsumeClick() = 0;
  // The number of the card button last clicked (0..19, see KoikoiLayout.h),
  // -1 for none; emptied by the call.
  virtual int TakeClickedID() = 0;
  virtual void SetCardButtonsEnabled(int first, int last, bool enabled) = 0;
  virtual void SetCardButtonEnabled(int i, bool enabled) = 0;

  // --- waits and clocks (10-ms ticks) ------------------------------------
  // Loads the wait counter with the milliseconds, scaled by the game speed.
  virtual void Wait(int milliseconds, int flag) = 0;
  virtual uint32_t WaitCounter() const = 0;
  virtual void ClearWaitCounter() = 0;
  // The up-counter the idle remark reads.
  virtual uint32_t IdleClock() const = 0;
  virtual void ResetIdleClock() = 0;
  // The "muteVoice" and "muteSE" settings.
  virtual bool IsVoiceMuted() const = 0;
  virtual bool IsSEMuted() const = 0;

  // --- sound effects ------------------------------------------------------
  // The scene has clips 0..10; a sound outside them, or without a clip,
  // plays nothing.
  virtual void PlaySound(KoikoiSound sound, bool loop) = 0;
  virtual bool IsSoundPlaying(KoikoiSound sound) = 0;
  virtual void StopSound(KoikoiSound sound) = 0;

  // --- the opponent speaking ----------------------------------------------
  // Line of a game message, or -1 when the message has none.
  virtual int NpcLineOfMessage(NpcMessage message) const = 0;
  virtual std::string BuildVoiceName(int line, int variant) const = 0;
  virtual void SetNpcFace(int number) = 0;
  virtual void SetNpcFaceForLine(int line, int variant) = 0;
  // False when no voice started.
  virtual bool PlayNpcVoice(const std::string& voice) = 0;
  virtual bool IsNpcVoicePlaying() = 0;
  virtual void ShowBalloon(const std::string& picture) = 0;
  // now: delete at once; else the balloon closes by its animation.
  virtual void EraseBalloon(bool now) = 0;
  virtual bool IsBalloonOpen() = 0;
  virtual void SetBalloonTimed(bool timed) = 0;
  virtual bool IsBalloonTimed() = 0;

  // --- the table ----------------------------------------------------------
  // False when the table is drawn nowhere (a headless host that records
  // nothing); the drawing layer then leaves out the table's pictures, and
  // only them: buttons, sounds, waits and panels are asked for as always.
  virtual bool PaintsTable() const { return true; }
  virtual XPoint CardSize() const = 0;
  virtual XPoint SmallCardSize() const = 0;
  // The whole table, or one rectangle of it.
  virtual void ClearTable() = 0;
  virtual void ClearTable(const XRect& area) = 0;
  virtual void DrawTableCard(bool hidden, const CFuda& card, int x, int y, bool darken, bool faceDown) = 0;
  virtual void DrawCardOnTable(int x, int y, const CFuda& card, bool darken, bool selected, bool faceDown,
                               bool shadow) = 0;
  virtual void ClearCardOnTable(int x, int y, bool withShadow) = 0;
  virtual void DrawSmallCardOnTable(int x, int y, const CFuda& card) = 0;
  virtual void DrawDeckCard(const CFuda& card) = 0;
  virtual void ClearDeckCard() = 0;
  // False when every mover is busy; the card is then drawn at its place.
  virtual bool StartCardMove(int x1, int y1, int x2, int y2, const CFuda& card, bool faster) = 0;
  virtual void DrawOyaMark(int x, int y, bool show) = 0;
  virtual void DrawMonthLabelOnTable(int x, int y, int month, bool blend) = 0;
  // Name rows, here and in the panels: 0 the player, 1..11 the opponent by
  // number, -1 no name (an unknown opponent).
  virtual void DrawPlayerNameOnTable(int x, int y, int row, bool blend) = 0;
  virtual int DrawScoreOnTable(int x, int y, int value, bool blend, bool withUnit, int size) = 0;
  virtual void DrawChaffCountOnTable(int x, int y, int count, bool blend) = 0;
  // colour 0 complete, 1 in reach; a negative row clears the place.
  virtual void DrawYakuMarkOnTable(int x, int y, int row, int colour) = 0;

  // --- hints for the player ---------------------------------------------------
  // The instruction strip while the game waits for the player's hand card or
  // field card, hidden otherwise; the pointer above a field card the player
  // may choose. A host that shows nothing leaves them out.
  virtual void ShowInstruction(Instruction) {}
  virtual void ShowCardGuide(const XRect& card, bool show) {}

  // --- modal panels (the scene holds the game while one is open) -----------
  // The dealer the ceremony decided: 0 the player, 1 the opponent.
  using DealerAnswer = std::function<void(int dealer)>;
  // Koi-koi, stop, or confirmed.
  using DecisionAnswer = std::function<void(KoikoiDecision decision)>;
  // Two face-down cards; the dealer comes back through answer.
  virtual void ShowOyakimePanel(const CFuda& first, const CFuda& second, DealerAnswer answer) = 0;
  // Hand yaku per side: 0 four of a month, 1 four pairs, -1 none.
  virtual void ShowTeyakuPanel(int playerRow, int playerTeyaku, int npcRow, int npcTeyaku) = 0;
  // withChoice: koi-koi and stop buttons (a player with cards in hand); else
  // one confirm button. The decision comes back through answer.
  virtual void ShowKoikoiPanel(const YakuWindowLayout& view, int score, int nameRow, bool withChoice,
                               DecisionAnswer answer) = 0;
  virtual void ShowScoreBookPanel() = 0;
};
