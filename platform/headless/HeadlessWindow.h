// A window without a desktop: messages come from a script and from what the
// program posts; everything asked of the window is recorded for tests.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ActivationClick.h"
#include "platform/Window.h"

namespace platform {

class HeadlessWindow : public Window {
 public:
  // sleep lets the clock's time pass while the window waits (nothing when not given).
  explicit HeadlessWindow(std::function<uint64_t()> clock, std::function<void(unsigned)> sleep = {});

  bool Create(const std::string& className, const std::string& title, int clientWidth,
              int clientHeight) override;
  void Destroy() override;
  bool IsCreated() const override { return Touch(), created_; }

  void Show(int showCommand) override;
  bool IsMinimized() const override { return Touch(), minimized_; }
  bool IsVisible() const override { return Touch(), visible_; }
  void BringToFront() override { Touch(), ++broughtToFront; }
  void SetTitle(const std::string& title) override { Touch(), this->title = title; }
  void Move(int x, int y, int width, int height) override;
  RECT GetWindowRect() const override { return Touch(), windowRect_; }
  // The decorations are known only once the window exists, as on a desktop.
  DisplayMetrics GetDisplayMetrics() const override;

  bool PeekMessage(MSG& message, bool remove) override;
  // Lets the milliseconds pass on the clock as the real window would sleep,
  // none while a message waits.
  void WaitMessage(unsigned milliseconds) override;
  void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostQuitMessage(int exitCode) override;
  bool SetTimer(UINT id, UINT milliseconds) override;
  void KillTimer(UINT id) override;

  bool IsKeyDown(int virtualKey) const override { return Touch(), keysDown.count(virtualKey) != 0; }
  POINT GetCursorPos() const override { return Touch(), cursor; }
  void SetCursorPos(POINT framePosition) override { Touch(), cursor = framePosition; }
  void ShowCursor(bool show) override;
  void SetCapture(bool capture) override { Touch(), captured = capture; }
  bool HasFocus() const override { return Touch(), focused; }
  void EnableTextInput(bool enable) override { Touch(), textInputEnabled = enable; }

  // Script: input that arrives as if from the desktop, in order after what is queued.
  void Script(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Desktop input, which takes the way the real window's does: the focus
  // changes, and buttons at a frame position, with the activating click dropped.
  void DesktopFocus(bool gained);
  void DesktopButton(UINT message, POINT framePosition);
  // Called whenever the queue is found empty, so a test can feed input pass by pass.
  std::function<void(HeadlessWindow&)> whenEmpty;
  // Called as the window is destroyed.
  std::function<void()> onDestroy;

  // Settable state.
  DisplayMetrics displayMetrics;
  std::set<int> keysDown;
  POINT cursor;
  bool focused = true;
  bool failCreate = false;

  // Record.
  std::string className;
  std::string title;
  int clientWidth = 0;
  int clientHeight = 0;
  std::vector<int> showCommands;
  int broughtToFront = 0;
  int destroyCount = 0;
  std::vector<MSG> posted;  // everything the program posted, quit included
  std::vector<UINT> read;   // the numbers of the messages taken off the queue
  std::vector<unsigned> waits;  // each WaitMessage: the milliseconds asked for
  uint64_t waited = 0;          // the milliseconds the waits let pass
  bool cursorShown = true;
  int cursorCount = 0;  // the display count: shown while 0 or more
  int cursorHides = 0;
  int focusRequests = 0;  // the window took the focus for a click
  bool captured = false;
  bool textInputEnabled = true;
  std::map<UINT, UINT> timers;  // id -> period
  // Calls made after the platform reported the display gone (platform/OutsideEnd).
  mutable int callsAfterDisplayLost = 0;

 private:
  void Touch() const;
  void FireTimers();
  MSG Make(UINT message, WPARAM wParam, LPARAM lParam) const;

  std::function<uint64_t()> clock_;
  std::function<void(unsigned)> sleep_;
  ActivationClick activation_;
  std::deque<MSG> queue_;
  std::map<UINT, uint64_t> timerDue_;
  bool created_ = false;
  bool visible_ = false;
  bool minimized_ = false;
  bool quitPosted_ = false;
  int quitCode_ = 0;
  RECT windowRect_;
};

}  // namespace platform
