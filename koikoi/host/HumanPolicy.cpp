/*
 * Answers for the player's seat, 0, as text: a card button's id for a hand or field choice, "K" or
 * "S" for koi-koi or stop. One policy follows fixed rules, the other asks a KoikoiComputer built
 * for that seat on each call.
 */
#include "koikoi/host/HumanPolicy.h"

#include <cstdio>

#include "koikoi/game/KoikoiComputer.h"
#include "koikoi/game/KoikoiLayout.h"

std::string HandButton(int position) {
  char id[16];
  std::snprintf(id, sizeof id, "c%02d", position);
  return id;
}

// Field slot 3 becomes button 8 + 3, "c11".
std::string FieldButton(int slot) { return HandButton(koikoi_layout::kHandButtons + slot); }

std::string FirstChoicePolicy::HandChoice(CKoikoi&) { return HandButton(0); }

std::string FirstChoicePolicy::FieldChoice(CKoikoi& game) {
  return game.candidateCount > 0 ? FieldButton(game.candidates[0]) : "";
}

std::string FirstChoicePolicy::KoikoiChoice(CKoikoi& game) {
  // A total of 6 with three cards in hand goes on; 7 points or two cards stop.
  return game.yakuTotal[0] < 7 && game.handCount[0] >= 3 ? "K" : "S";
}

std::string ComputerPolicy::HandChoice(CKoikoi& game) {
  KoikoiComputer computer(game, 0);
  game.AnalyseTefuda(0);
  // npcHandPosition is read only after the capture search succeeds; otherwise the computer picks a
  // card.
  int position = computer.NpcSearchCapture() ? game.npcHandPosition : computer.NpcChooseTefuda();
  return HandButton(position);
}

std::string ComputerPolicy::FieldChoice(CKoikoi& game) {
  KoikoiComputer computer(game, 0);
  int c = game.phase == 1 ? computer.NpcChooseBafudaForYamafuda() : computer.NpcChooseBafuda();
  if (c < 0 || c >= game.candidateCount) c = 0;
  return FieldButton(game.candidates[c]);
}

std::string ComputerPolicy::KoikoiChoice(CKoikoi& game) {
  KoikoiComputer computer(game, 0);
  // The game sets the flag itself when the button is pressed.
  return computer.NpcKoikoiDecision() ? "S" : "K";
}
