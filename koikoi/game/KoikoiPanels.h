// The modal panels of a match: the dealer ceremony, the hand yaku, the
// koi-koi decision over a yaku window and the score book. The scene holds
// the state machine while one is open. A panel's answer comes back as a
// value through the function handed over with it, once the panel has it and
// at the latest as it closes; the function is dropped with the panel. Main
// thread only; nothing blocks.
#pragma once
#include <functional>

#include "koikoi/game/KoikoiDecision.h"
#include "koikoi/game/YakuWindowLayout.h"
#include "koikoi/rules/CFuda.h"

class KoikoiPanels {
 public:
  // The dealer the ceremony decided: 0 the player, 1 the opponent.
  using DealerAnswer = std::function<void(int dealer)>;
  // Koi-koi, stop, or confirmed.
  using DecisionAnswer = std::function<void(KoikoiDecision decision)>;

  virtual ~KoikoiPanels() = default;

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
