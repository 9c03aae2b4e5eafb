// The yaku window's decision word: pending while the koi-koi panel is open,
// then what the panel answered. The panel writes it, the state machine reads
// it through CHanafudaDraw::IsBreakGame. The numbers are the word's stored
// values.
#pragma once
#include <cstdint>

enum class KoikoiDecision : int32_t {
  kPending = -1,
  kKoikoi = 0,
  kStop = 1,
  // The window of a player without cards in hand has only a confirm button.
  kConfirmed = 3,
};

// The month ends here: a stop, or the confirm of a player who cannot go on.
constexpr bool EndsMonth(KoikoiDecision decision) {
  return decision == KoikoiDecision::kStop || decision == KoikoiDecision::kConfirmed;
}
