// The main window on SDL2. Desktop events become Win32 messages with frame
// coordinates, Windows key codes and key data; window timers are kept here.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/ActivationClick.h"
#include "platform/FrameMapping.h"
#include "platform/FrameSize.h"
#include "platform/Window.h"

namespace platform {

class SdlWindow : public Window {
 public:
  SdlWindow() = default;
  ~SdlWindow() override;

  bool Create(const std::string& className, const std::string& title, int clientWidth,
              int clientHeight) override;
  void Destroy() override;
  bool IsCreated() const override { return window_ != nullptr; }

  void Show(int showCommand) override;
  bool IsMinimized() const override;
  bool IsVisible() const override;
  void BringToFront() override;
  void SetTitle(const std::string& title) override;
  void Move(int x, int y, int width, int height) override;
  RECT GetWindowRect() const override;
  DisplayMetrics GetDisplayMetrics() const override;

  bool PeekMessage(MSG& message, bool remove) override;
  void WaitMessage(unsigned milliseconds) override;
  void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostQuitMessage(int exitCode) override;
  bool SetTimer(UINT id, UINT milliseconds) override;
  void KillTimer(UINT id) override;

  bool IsKeyDown(int virtualKey) const override;
  POINT GetCursorPos() const override;
  void SetCursorPos(POINT framePosition) override;
  void ShowCursor(bool show) override;
  void SetCapture(bool capture) override;
  bool HasFocus() const override;
  void EnableTextInput(bool enable) override;

  SDL_Window* Native() const { return window_; }
  // While the desktop's own modal dialog is open: the desktop's events are
  // taken so that the window keeps answering, its window events handled as
  // always (a lost picture is shown again, a close is kept for later), and
  // the input meant for the window dropped, as a modal dialog's owner drops it.
  void PumpWhileModal();
  // The desktop portal's name for this window ("x11:<id>"), empty where the
  // desktop has none to give.
  std::string PortalHandle() const;
  // Runs at every pump of the desktop's events (the instance lock listens there).
  std::function<void()> pumpHook;
  // Runs once the native window exists.
  std::function<void()> onCreated;
  // The window's picture was lost (exposed, resized) and must be shown again.
  std::function<void()> onExposed;
  // The renderer dropped its textures or targets.
  std::function<void()> onRenderReset;

 private:
  struct Timer {
    UINT period;
    uint64_t due;
  };
  void Pump();
  void Translate(const SDL_Event& event);
  void Queue(UINT message, WPARAM wParam, LPARAM lParam);
  FrameMapping Mapping() const;
  LPARAM FramePosition(int windowX, int windowY) const;
  WPARAM MouseKeys() const;
  void Borders(int& top, int& left, int& bottom, int& right) const;

  SDL_Window* window_ = nullptr;
  int clientWidth_ = kFrameWidth;
  int clientHeight_ = kFrameHeight;
  std::deque<MSG> queue_;
  std::map<UINT, Timer> timers_;
  bool quitPosted_ = false;
  int quitCode_ = 0;
  int cursorCount_ = 0;
  bool focus_ = false;  // as the focus events so far tell it
  bool shownOnce_ = false;
  // The last WaitMessage read the desktop and no Peek has looked since.
  bool readByWait_ = false;
  ActivationClick activation_;
};

}  // namespace platform
