/*
 * Picks one click per call for whatever the scene waits for and sends it through the scene's own
 * mouse handler. Answer tries the zoom panel, then the game panel, then the table's card buttons,
 * so an open panel keeps the cards from being clicked. AnswerPanel chooses the target by the
 * panel's dynamic type, and a counter rises only after a click was sent.
 */
#include "tests/koikoi/view/ScriptedPlayer.h"

#include "koikoi/view/PanelKoikoi.h"
#include "koikoi/view/PanelOyakime.h"
#include "koikoi/view/PanelTeyaku.h"
#include "koikoi/view/PanelTokutenhyou.h"

namespace koikoi_view_test {

namespace {

// The panels' buttons, in panel coordinates.
const Rectangle kKoikoiButton = Rectangle::At({95, 348}, {50, 23});
const Rectangle kStopButton = Rectangle::At({257, 348}, {50, 23});
const Rectangle kConfirmButton = Rectangle::At({175, 348}, {50, 23});
const Rectangle kTeyakuOk = Rectangle::At({87, 125}, {50, 23});
const Rectangle kScoreSheetOk = Rectangle::At({143, 457}, {50, 23});

}  // namespace

void ScriptedPlayer::Click(int x, int y) {
  scene_.OnMouseAction(x, y, 0, true);
  scene_.OnMouseAction(x, y, 1, false);
  scene_.OnMouseAction(x, y, 0, false);
}

POINT ScriptedPlayer::PanelPoint(GUIPanel& panel, const Rectangle& hit) {
  const POINT at = panel.GetLayer().position;
  // The middle of the button, moved by the panel's place: the stop button of a panel at (100, 50)
  // gives x 100 + 257 + 25 = 382 and y 50 + 348 + 11 = 409.
  return {at.x + hit.left + (hit.right - hit.left) / 2, at.y + hit.top + (hit.bottom - hit.top) / 2};
}

bool ScriptedPlayer::AnswerPanel(GUIPanel& panel) {
  // The dealer ceremony: the first card; the rest runs by itself.
  if (auto* ceremony = dynamic_cast<PanelOyakime*>(&panel)) {
    if (ceremony->State() != PanelOyakime::Step::kChoose) return false;
    const Rectangle card = ceremony->CardScreenRect(0);
    Click(card.left + (card.right - card.left) / 2, card.top + (card.bottom - card.top) / 2);
    ++panelsAnswered;
    return true;
  }
  const Rectangle* hit = nullptr;
  if (auto* koikoi = dynamic_cast<PanelKoikoi*>(&panel)) {
    // A panel with an "N" button takes the confirm click, and callKoikoi has no say there.
    if (koikoi->FindButton("N") != nullptr) {
      hit = &kConfirmButton;
    } else {
      hit = callKoikoi ? &kKoikoiButton : &kStopButton;
    }
  } else if (dynamic_cast<PanelTeyaku*>(&panel) != nullptr) {
    hit = &kTeyakuOk;
  } else if (dynamic_cast<PanelTokutenhyou*>(&panel) != nullptr) {
    hit = &kScoreSheetOk;
  }
  if (hit == nullptr) return false;
  const POINT at = PanelPoint(panel, *hit);
  Click(at.x, at.y);
  ++panelsAnswered;
  return true;
}

bool ScriptedPlayer::Answer() {
  if (scene_.ZoomPanel() != nullptr) return false;
  if (GUIPanel* panel = scene_.GamePanel()) return !panel->IsFinished() && AnswerPanel(*panel);
  KoikoiCardButtons* buttons = scene_.CardButtons();
  // While a card is still in flight nothing is clicked; a later call tries again.
  if (buttons == nullptr || scene_.Movers() == nullptr || scene_.Movers()->InFlight() > 0) return false;
  for (int i = 0; i < KoikoiCardButtons::kCount; ++i) {
    if (!buttons->IsEnabled(i)) continue;
    const Rectangle hit = buttons->HitRect(i);
    Click(hit.left + (hit.right - hit.left) / 2, hit.top + (hit.bottom - hit.top) / 2);
    ++cardsPlayed;
    return true;
  }
  return false;
}

}  // namespace koikoi_view_test
