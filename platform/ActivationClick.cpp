/*
 * Decides for each button message whether the program sees it. A press sets or clears its button's
 * bit, and the release follows that bit, so the program never gets half a click.
 */
#include "platform/ActivationClick.h"

namespace platform {
namespace {
// Left, right and middle each have a press, a release and a double click, in that order.
bool ButtonOf(UINT message, unsigned& bit, bool& press) {
  if (message < WM_LBUTTONDOWN || message > WM_MBUTTONDBLCLK) return false;
  const UINT offset = message - WM_LBUTTONDOWN;
  // WM_RBUTTONUP has offset 4: 4 / 3 gives bit 2, and 4 % 3 is 1, a release.
  bit = 1u << (offset / 3);
  press = offset % 3 != 1;
  return true;
}
}  // namespace

void ActivationClick::FocusGained(uint64_t now) {
  fresh_ = true;
  focusedAt_ = now;
}

void ActivationClick::FocusLost() { fresh_ = false; }

ActivationClick::Verdict ActivationClick::Filter(UINT message, uint64_t now, bool hasFocus) {
  unsigned bit = 0;
  bool press = false;
  if (!ButtonOf(message, bit, press)) return Verdict::kPass;
  if (!press) {
    const bool passed = (passedPresses_ & bit) != 0;
    passedPresses_ &= ~bit;
    return passed ? Verdict::kPass : Verdict::kDrop;
  }
  const bool activating = fresh_ && now - focusedAt_ <= kSettleMilliseconds;
  // Any press uses up the freshness, even a dropped one, so a second quick click passes.
  fresh_ = false;
  if (!hasFocus) {
    passedPresses_ &= ~bit;
    return Verdict::kDropAndActivate;
  }
  if (activating) {
    passedPresses_ &= ~bit;
    return Verdict::kDrop;
  }
  passedPresses_ |= bit;
  return Verdict::kPass;
}

}  // namespace platform
