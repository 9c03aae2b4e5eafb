// The main window and its message queue, in the shape the frame expects of Windows:
// messages with Win32 numbers, key data and wheel deltas; positions in frame
// coordinates (0-799, 0-599) however the window is scaled or letter-boxed.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Win32Types.h"

namespace platform {

struct DisplayMetrics {
  int screenWidth = 0;      // the desktop's size
  int screenHeight = 0;
  RECT workArea;            // the desktop less panels and docks
  int fixedFrameWidth = 0;  // border of a fixed-size framed window
  int fixedFrameHeight = 0;
  int captionHeight = 0;
  int fullScreenClientWidth = 0;   // client area of a maximised borderless window
  int fullScreenClientHeight = 0;
};

class Window {
 public:
  virtual ~Window() = default;

  // Creates the window, hidden, with a client area of the given size. Texts are Shift-JIS.
  virtual bool Create(const std::string& className, const std::string& title, int clientWidth,
                      int clientHeight) = 0;
  // Destroys the native window; the caller sends WM_DESTROY to its procedure.
  virtual void Destroy() = 0;
  virtual bool IsCreated() const = 0;

  virtual void Show(int showCommand) = 0;  // SW_SHOW, SW_HIDE, SW_MINIMIZE, SW_RESTORE
  virtual bool IsMinimized() const = 0;
  virtual bool IsVisible() const = 0;
  virtual void BringToFront() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Outer position and size on the desktop.
  virtual void Move(int x, int y, int width, int height) = 0;
  virtual RECT GetWindowRect() const = 0;
  virtual DisplayMetrics GetDisplayMetrics() const = 0;

  // The queue. Peek pumps the native events first; it never blocks.
  virtual bool PeekMessage(MSG& message, bool remove) = 0;
  // Blocks until a native event or a posted message is there, or the
  // milliseconds pass; at once when something already waits. What woke it
  // is read by the next Peek. Window timers are coarse, as on Windows: one
  // due meanwhile is posted by the Peek after the wait.
  virtual void WaitMessage(unsigned milliseconds) = 0;
  virtual void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void PostQuitMessage(int exitCode) = 0;
  // Window timers post WM_TIMER with the id as word parameter.
  virtual bool SetTimer(UINT id, UINT milliseconds) = 0;
  virtual void KillTimer(UINT id) = 0;

  // Input state.
  virtual bool IsKeyDown(int virtualKey) const = 0;
  virtual POINT GetCursorPos() const = 0;         // frame coordinates
  virtual void SetCursorPos(POINT framePosition) = 0;
  // A display count, as the desktop keeps it: each hide takes one off, each
  // show adds one back, and the pointer shows while the count is 0 or more.
  virtual void ShowCursor(bool show) = 0;
  virtual void SetCapture(bool capture) = 0;
  virtual bool HasFocus() const = 0;
  // Text input (the input method) on or off.
  virtual void EnableTextInput(bool enable) = 0;
};

// What a copy does when a second copy starts: restore its window if minimised
// or hidden, bring it to the front and repaint it.
void RaiseForAnotherCopy(Window& window);

}  // namespace platform
