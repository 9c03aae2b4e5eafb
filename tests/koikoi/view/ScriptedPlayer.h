// Plays the player's side of a match in the card-game scene by clicks at
// screen points, as a person would: the first enabled card button on the
// table, and the buttons of the open panel (the first card of the dealer
// ceremony; stop, or koi-koi when asked to; confirm; OK). One answer per
// frame at most.
#pragma once
#include <string>

#include "koikoi/view/SceneKoikoi.h"

namespace koikoi_view_test {

class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(SceneKoikoi& scene) : scene_(scene) {}

  // Koi-koi instead of stopping at each decision.
  bool callKoikoi = false;
  // Panels answered and cards played so far.
  int panelsAnswered = 0;
  int cardsPlayed = 0;

  // Answers what the scene waits for, if anything; true when it clicked.
  bool Answer();
  // Left press and release at a screen point.
  void Click(int x, int y);
  // The screen point of a panel's button given in panel coordinates.
  static POINT PanelPoint(GUIPanel& panel, const Rectangle& hit);

 private:
  bool AnswerPanel(GUIPanel& panel);
  SceneKoikoi& scene_;
};

}  // namespace koikoi_view_test
