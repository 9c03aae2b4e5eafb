/*
 * Both players store their hand choice in the game's chosenHandPosition, clear captureChosen and
 * return the position. Their field choices are indices into the game's candidate list, not field
 * slots.
 */
#include "koikoi/host/BaselineDeciders.h"

RandomLegalDecider::RandomLegalDecider(CKoikoi& game, int seat, uint32_t seed) : game_(game), seat_(seat) {
  random_.Seed(seed);
}

int RandomLegalDecider::PlayTefuda(bool*) {
  const int n = game_.handCount[seat_];
  game_.captureChosen = 0;
  // An empty hand yields 0 and skips the modulo by zero.
  game_.chosenHandPosition = n > 0 ? random_.Next() % n : 0;
  return game_.chosenHandPosition;
}

int RandomLegalDecider::ChooseBafuda() {
  return game_.candidateCount > 0 ? random_.Next() % game_.candidateCount : 0;
}

bool RandomLegalDecider::IsBreakGame() {
  // An empty hand stops before a number is drawn; otherwise even numbers stop and odd ones go on.
  if (game_.handCount[seat_] == 0 || random_.Next() % 2 == 0) return true;
  game_.koikoiCalled[seat_] = 1;
  return false;
}

int GreedyDecider::PlayTefuda(bool*) {
  const int n = game_.handCount[seat_];
  int best = -1;
  int bestPoint = -1;
  for (int h = 0; h < n; ++h) {
    // The search comes first because the inner loop reads the candidates for hand card h.
    if (game_.SearchTorifuda(h, nullptr) == 0) continue;
    for (int c = 0; c < game_.candidateCount; ++c) {
      int point = game_.field[game_.candidates[c]].GetPoint();
      // Strictly greater, so on equal points the earliest hand card stays chosen.
      if (point > bestPoint) {
        bestPoint = point;
        best = h;
      }
    }
  }
  if (best < 0) {
    // Nothing captures: throw the lowest card away.
    int lowest = 1000;
    for (int h = 0; h < n; ++h) {
      int point = game_.hand[seat_][h].GetPoint();
      if (point < lowest) {
        lowest = point;
        best = h;
      }
    }
  }
  game_.captureChosen = 0;
  game_.chosenHandPosition = best < 0 ? 0 : best;
  return game_.chosenHandPosition;
}

int GreedyDecider::ChooseBafuda() {
  int best = 0;
  for (int c = 1; c < game_.candidateCount; ++c) {
    if (game_.field[game_.candidates[c]].GetPoint() > game_.field[game_.candidates[best]].GetPoint()) best = c;
  }
  return best;
}
