// The click that activates the window is the desktop's, not the program's: a
// button press that arrives while the window lacks the focus, or as the first
// press right after the focus came (a click-to-focus desktop hands it over a
// moment later), is dropped together with its release. A release whose press
// was not passed on is dropped too (the desktop may have eaten the press).
// Both the SDL window and the headless one run their desktop input through
// it, so the tests see the rule the player follows. Main thread only.
#pragma once
#include <cstdint>

#include "platform/Win32Types.h"

namespace platform {

class ActivationClick {
 public:
  // How long after the focus came a first press still counts as the one that brought it.
  static constexpr uint64_t kSettleMilliseconds = 100;

  enum class Verdict {
    kPass,
    kDrop,
    kDropAndActivate,  // the window should take the focus, as a click-to-focus desktop would
  };

  void FocusGained(uint64_t now);
  void FocusLost();
  // A button message (press, double click or release) at now; hasFocus is the
  // window's focus as the events so far have told it. Other messages pass.
  Verdict Filter(UINT message, uint64_t now, bool hasFocus);

 private:
  unsigned passedPresses_ = 0;  // one bit per button whose press went through
  bool fresh_ = false;          // no press seen since the focus came
  uint64_t focusedAt_ = 0;
};

}  // namespace platform
