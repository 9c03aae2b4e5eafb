// The passes of a demo run driven from the headless window's idle hook.
// Input scripted into the window is taken on the next pass, which calls the
// hook once more: that call is no pass of its own. The first pass stops the
// program's timer, so that the manual one is the clock, and gives the
// window the focus, as a player's window has once clicked; each pass moves
// the timer on 10 ms.
#pragma once
#include "platform/Win32Types.h"
#include "platform/headless/HeadlessWindow.h"
#include "runtime/base/CMultimediaTimer.h"

class DemoPasses {
 public:
  // False on the call that follows scripted input: nothing more to do then.
  bool Begin(platform::HeadlessWindow& w) {
    if (scripted_) {
      scripted_ = false;
      return false;
    }
    if (count_ == 0) {
      if (multimediaTimer != nullptr) multimediaTimer->Stop();
      w.Script(WM_ACTIVATE, WA_ACTIVE);
      scripted_ = true;
    }
    if (multimediaTimer != nullptr) multimediaTimer->Advance(10);
    ++count_;
    return true;
  }
  // A left click at the point, or a double click.
  void Click(platform::HeadlessWindow& w, POINT at, bool twice = false) {
    const LPARAM l = MAKELPARAM(at.x, at.y);
    w.Script(WM_MOUSEMOVE, 0, l);
    w.Script(WM_LBUTTONDOWN, MK_LBUTTON, l);
    w.Script(WM_LBUTTONUP, 0, l);
    if (twice) {
      w.Script(WM_LBUTTONDBLCLK, MK_LBUTTON, l);
      w.Script(WM_LBUTTONUP, 0, l);
    }
    scripted_ = true;
  }
  // Input the caller scripted itself.
  void Scripted() { scripted_ = true; }
  // The passes begun so far.
  int Count() const { return count_; }

 private:
  bool scripted_ = false;
  int count_ = 0;
};
