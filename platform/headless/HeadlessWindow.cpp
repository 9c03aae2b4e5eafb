/*
 * Plays a window whose queue is fed by scripted input, posted messages and due timers. PeekMessage
 * first queues the timers that are due, then lets whenEmpty add input, and hands out the quit only
 * when the queue is still empty. Time is read from clock_ and passes in WaitMessage through
 * sleep_. Calls the program makes go through Touch; DesktopFocus, DesktopButton and Script play
 * the desktop and do not.
 */
#include "platform/headless/HeadlessWindow.h"

#include "platform/OutsideEnd.h"

namespace platform {

HeadlessWindow::HeadlessWindow(std::function<uint64_t()> clock, std::function<void(unsigned)> sleep)
    : clock_(std::move(clock)), sleep_(std::move(sleep)) {
  displayMetrics.screenWidth = 1280;
  displayMetrics.screenHeight = 1024;
  displayMetrics.workArea = {0, 0, 1280, 1024};
  displayMetrics.fullScreenClientWidth = 1280;
  displayMetrics.fullScreenClientHeight = 1024;
}

void HeadlessWindow::Touch() const {
  // The call is counted, not refused, and goes on as usual.
  if (DisplayLost()) ++callsAfterDisplayLost;
}

bool HeadlessWindow::Create(const std::string& className, const std::string& title, int clientWidth,
                            int clientHeight) {
  Touch();
  if (failCreate) return false;
  this->className = className;
  this->title = title;
  this->clientWidth = clientWidth;
  this->clientHeight = clientHeight;
  windowRect_ = {0, 0, clientWidth, clientHeight};
  created_ = true;
  visible_ = false;
  return true;
}

void HeadlessWindow::Destroy() {
  Touch();
  if (!created_) return;
  // The hook still sees a created window with its timers. A second Destroy returns above, so the
  // hook runs once per window.
  if (onDestroy) onDestroy();
  created_ = false;
  visible_ = false;
  ++destroyCount;
  timers.clear();
  timerDue_.clear();
}

void HeadlessWindow::Show(int showCommand) {
  Touch();
  showCommands.push_back(showCommand);
  switch (showCommand) {
    case SW_HIDE: visible_ = false; break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED: visible_ = true; minimized_ = true; break;
    default: visible_ = true; minimized_ = false; break;
  }
}

DisplayMetrics HeadlessWindow::GetDisplayMetrics() const {
  Touch();
  DisplayMetrics m = displayMetrics;
  if (!created_) m.fixedFrameWidth = m.fixedFrameHeight = m.captionHeight = 0;
  return m;
}

void HeadlessWindow::ShowCursor(bool show) {
  Touch();
  // The calls add up: after two hides the count is -2, and two shows are needed before the cursor
  // is back at 0 and shown.
  cursorCount += show ? 1 : -1;
  if (!show) ++cursorHides;
  cursorShown = cursorCount >= 0;
}

void HeadlessWindow::DesktopFocus(bool gained) {
  focused = gained;
  if (gained) {
    activation_.FocusGained(clock_());
  } else {
    activation_.FocusLost();
  }
  Script(WM_ACTIVATE, gained ? WA_ACTIVE : WA_INACTIVE);
}

void HeadlessWindow::DesktopButton(UINT message, POINT at) {
  switch (activation_.Filter(message, clock_(), focused)) {
    case ActivationClick::Verdict::kPass:
      Script(message, 0, MAKELPARAM(at.x, at.y));
      break;
    case ActivationClick::Verdict::kDrop:
      break;
    case ActivationClick::Verdict::kDropAndActivate:
      // The click itself is not queued; the program sees only the activation it caused.
      ++focusRequests;
      focused = true;
      activation_.FocusGained(clock_());
      Script(WM_ACTIVATE, WA_CLICKACTIVE);
      break;
  }
}

void HeadlessWindow::Move(int x, int y, int width, int height) { Touch(); windowRect_ = {x, y, x + width, y + height}; }

MSG HeadlessWindow::Make(UINT message, WPARAM wParam, LPARAM lParam) const {
  MSG m;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<uint32_t>(clock_());
  m.pt = cursor;
  return m;
}

void HeadlessWindow::Script(UINT message, WPARAM wParam, LPARAM lParam) {
  queue_.push_back(Make(message, wParam, lParam));
}

void HeadlessWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  Touch();
  posted.push_back(Make(message, wParam, lParam));
  queue_.push_back(posted.back());
}

void HeadlessWindow::PostQuitMessage(int exitCode) {
  Touch();
  MSG m;
  m.message = WM_QUIT;
  m.wParam = static_cast<WPARAM>(exitCode);
  // The quit goes into the record but not into queue_: as a flag it lets messages queued later
  // still be read before it.
  posted.push_back(m);
  quitPosted_ = true;
  quitCode_ = exitCode;
}

bool HeadlessWindow::SetTimer(UINT id, UINT milliseconds) {
  Touch();
  if (!created_ || milliseconds == 0) return false;
  timers[id] = milliseconds;
  // Setting a running timer again replaces its period and counts anew from the present time.
  timerDue_[id] = clock_() + milliseconds;
  return true;
}

void HeadlessWindow::KillTimer(UINT id) {
  Touch();
  timers.erase(id);
  timerDue_.erase(id);
}

void HeadlessWindow::FireTimers() {
  const uint64_t now = clock_();
  for (auto& [id, due] : timerDue_) {
    // Like Windows, a late timer posts one message, not one per missed period.
    if (now >= due) {
      // A timer of 100 ms due at 100 and first looked at at 350 posts one message and is next due
      // at 450, not at 400.
      Script(WM_TIMER, id, 0);
      due = now + timers[id];
    }
  }
}

void HeadlessWindow::WaitMessage(unsigned milliseconds) {
  Touch();
  waits.push_back(milliseconds);
  // The request is recorded even when the wait ends at once; waited counts only time that passed.
  if (!queue_.empty() || quitPosted_) return;
  waited += milliseconds;
  if (sleep_) sleep_(milliseconds);
}

bool HeadlessWindow::PeekMessage(MSG& message, bool remove) {
  Touch();
  FireTimers();
  // Runs on a peek that does not remove too, and what it scripts is returned by this same call.
  if (queue_.empty() && whenEmpty) whenEmpty(*this);
  if (!queue_.empty()) {
    message = queue_.front();
    if (remove) {
      queue_.pop_front();
      read.push_back(message.message);
    }
    return true;
  }
  if (quitPosted_) {
    message = MSG{};
    message.message = WM_QUIT;
    message.wParam = static_cast<WPARAM>(quitCode_);
    // Without remove the quit stays pending for the next peek; once removed, it is not given again
    // unless posted anew.
    if (remove) {
      quitPosted_ = false;
      read.push_back(WM_QUIT);
    }
    return true;
  }
  return false;
}

}  // namespace platform
