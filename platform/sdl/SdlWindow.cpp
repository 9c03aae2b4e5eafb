/*
 * Drives one SDL window through Windows-style messages. Pump drains SDL's events into Translate,
 * which queues messages and calls hooks such as onExposed; PeekMessage then hands out the queue
 * first, due timers next and the quit last. WaitMessage sleeps until something arrives and tells
 * the following PeekMessage, through readByWait_, that the desktop has just been read. Mouse
 * positions are given in frame coordinates by way of Mapping, while Move and GetWindowRect work
 * with the outer window, borders included.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL_syswm.h>

#include <cstdio>

#include "platform/sdl/SdlKeys.h"
#include "platform/SjisText.h"

namespace platform {
namespace {
// Until the window is first shown the desktop has not decorated it and cannot
// tell its frame, so the start's fit test and centring count on a frame and a
// caption as desktops commonly draw them.
constexpr int kAssumedFrame = 2;
constexpr int kAssumedCaption = 30;
}  // namespace

SdlWindow::~SdlWindow() { Destroy(); }

bool SdlWindow::Create(const std::string&, const std::string& title, int clientWidth, int clientHeight) {
  // A second call keeps the existing window and ignores the new title and size.
  if (window_ != nullptr) return true;
  // These keep the size asked for, not the window's current one; Mapping scales between the two.
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  focus_ = false;
  shownOnce_ = false;
  // Created hidden, so it can still be moved and sized before Show.
  window_ = SDL_CreateWindow(SjisToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             clientWidth, clientHeight, SDL_WINDOW_HIDDEN);
  if (window_ != nullptr && onCreated) onCreated();
  return window_ != nullptr;
}

void SdlWindow::Destroy() {
  if (window_ == nullptr) return;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  // Timers end with the window, but messages already queued can still be taken.
  timers_.clear();
}

void SdlWindow::Show(int showCommand) {
  if (window_ == nullptr) return;
  // From the first showing on, Borders asks the desktop instead of assuming; hiding the window
  // later does not undo this.
  if (showCommand != SW_HIDE) shownOnce_ = true;
  switch (showCommand) {
    case SW_HIDE: SDL_HideWindow(window_); break;
    case SW_MINIMIZE:
    // The window may still be hidden, so it is shown before it is minimized.
    case SW_SHOWMINIMIZED: SDL_ShowWindow(window_); SDL_MinimizeWindow(window_); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: SDL_ShowWindow(window_); SDL_RestoreWindow(window_); break;
    default: SDL_ShowWindow(window_); break;
  }
}

bool SdlWindow::IsMinimized() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

bool SdlWindow::IsVisible() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) == 0;
}

void SdlWindow::BringToFront() {
  if (window_ != nullptr) SDL_RaiseWindow(window_);
}

void SdlWindow::SetTitle(const std::string& title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, SjisToUtf8(title).c_str());
}

void SdlWindow::Borders(int& top, int& left, int& bottom, int& right) const {
  top = left = bottom = right = 0;
  if (window_ == nullptr) return;
  // SDL can also fail to tell the borders of a shown window; the assumed ones then serve: 2 at the
  // left, right and bottom, and 2 + 30 = 32 at the top.
  if (!shownOnce_ || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    left = right = bottom = kAssumedFrame;
    top = kAssumedFrame + kAssumedCaption;
  }
}

void SdlWindow::Move(int x, int y, int width, int height) {
  if (window_ == nullptr) return;
  int top, left, bottom, right;
  Borders(top, left, bottom, right);
  // The size given is the outer one, while SDL wants the client area. With the assumed borders,
  // 644 by 514 gives 640 by 480. A size that leaves no client area is skipped, but the move still
  // happens.
  const int w = width - left - right, h = height - top - bottom;
  if (w > 0 && h > 0) SDL_SetWindowSize(window_, w, h);
  // SDL places the client area, so the borders are added to the outer corner.
  SDL_SetWindowPosition(window_, x + left, y + top);
}

RECT SdlWindow::GetWindowRect() const {
  if (window_ == nullptr) return {};
  int x, y, w, h, top, left, bottom, right;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  Borders(top, left, bottom, right);
  // The reverse of Move: a client area at 100, 100 with the assumed borders has its outer corner
  // at 98, 68.
  return {x - left, y - top, x + w + right, y + h + bottom};
}

DisplayMetrics SdlWindow::GetDisplayMetrics() const {
  DisplayMetrics m;
  const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
    m.screenWidth = mode.w;
    m.screenHeight = mode.h;
  }
  // Starts as the whole screen, which remains the work area if the query below fails.
  SDL_Rect usable{0, 0, m.screenWidth, m.screenHeight};
  SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable);
  m.workArea = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
  m.fullScreenClientWidth = usable.w;
  m.fullScreenClientHeight = usable.h;
  // The desktop tells the frame's size only once the window exists and is shown.
  int top, left, bottom, right;
  Borders(top, left, bottom, right);
  m.fixedFrameWidth = left;
  // The bottom border gives the frame's height, because the top one includes the caption; their
  // difference is the caption: 32 - 2 = 30.
  m.fixedFrameHeight = bottom;
  m.captionHeight = top > bottom ? top - bottom : 0;
  return m;
}

FrameMapping SdlWindow::Mapping() const {
  // Without a window both sizes are the same, so the mapping is one to one.
  int w = clientWidth_, h = clientHeight_;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &w, &h);
  return FrameMapping::Fit(w, h, clientWidth_, clientHeight_);
}

LPARAM SdlWindow::FramePosition(int windowX, int windowY) const {
  const POINT p = Mapping().ToFrame(windowX, windowY);
  // Each coordinate is packed into 16 bits, so a reader must take the halves as signed to get
  // negative positions right.
  return MAKELPARAM(p.x, p.y);
}

WPARAM SdlWindow::MouseKeys() const {
  // Buttons and modifiers are those SDL holds at the time of translation, not ones stored with the
  // event.
  const uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
  const SDL_Keymod mod = SDL_GetModState();
  WPARAM keys = 0;
  if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
  if (mod & KMOD_SHIFT) keys |= MK_SHIFT;
  if (mod & KMOD_CTRL) keys |= MK_CONTROL;
  return keys;
}

// Time and pointer position are stamped at queueing, for posted and timer messages too.
void SdlWindow::Queue(UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = SDL_GetTicks();
  m.pt = GetCursorPos();
  queue_.push_back(m);
}

void SdlWindow::Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:  // a signal; closing the window arrives as its own event
      Queue(WM_ENDSESSION, 1, 0);
      break;
    case SDL_WINDOWEVENT:
      if (window_ == nullptr || e.window.windowID != SDL_GetWindowID(window_)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Queue(WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focus_ = true;
          // The time of the focus gain is kept so that Filter can weigh a click that comes with
          // it.
          activation_.FocusGained(e.window.timestamp);
          Queue(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsMinimized()), 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focus_ = false;
          activation_.FocusLost();
          Queue(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsMinimized()), 0);
          break;
        case SDL_WINDOWEVENT_MINIMIZED: Queue(WM_SIZE, SIZE_MINIMIZED, 0); break;
        case SDL_WINDOWEVENT_RESTORED:
          // Reports the size asked for at creation, not the real one, since mouse positions use
          // the same coordinates.
          Queue(WM_SIZE, SIZE_RESTORED, MAKELPARAM(clientWidth_, clientHeight_));
          if (onExposed) onExposed();
          break;
        case SDL_WINDOWEVENT_MOVED: Queue(WM_MOVE, 0, MAKELPARAM(e.window.data1, e.window.data2)); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The hook runs at once, so whoever takes the paint message later finds the exposure
          // already noted.
          if (onExposed) onExposed();
          Queue(WM_PAINT, 0, 0);
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int vk = VirtualKeyFromSdl(e.key.keysym);
      // Keys without a Windows virtual key send nothing.
      if (vk == 0) break;
      const bool up = e.type == SDL_KEYUP;
      // The Alt key is tested by itself too, because the modifier may already be off when its own
      // release arrives.
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
      // Keys with Alt are system keys, as Windows sends them; Alt+F4 is recognised by that.
      const UINT message = alt ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
      Queue(message, static_cast<WPARAM>(vk), MakeKeyData(0, e.key.repeat != 0, up, alt && vk != VK_MENU));
      break;
    }
    case SDL_MOUSEMOTION:
      // SDL also makes mouse events out of touches; those are left out here and for the buttons.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Queue(WM_MOUSEMOVE, MouseKeys(), FramePosition(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // The second press of a double click arrives as the double click instead of a press.
      const bool twice = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
      UINT message = 0;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT: message = down ? (twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: message = down ? (twice ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: message = down ? (twice ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP; break;
        default: break;
      }
      if (message == 0) break;
      switch (activation_.Filter(message, e.button.timestamp, focus_)) {
        case ActivationClick::Verdict::kPass:
          Queue(message, MouseKeys(), FramePosition(e.button.x, e.button.y));
          break;
        case ActivationClick::Verdict::kDrop:
          break;
        case ActivationClick::Verdict::kDropAndActivate:
          // Without a desktop that focuses on click, the window takes the focus itself.
          SDL_RaiseWindow(window_);
          SDL_SetWindowInputFocus(window_);
          break;
      }
      break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The hook comes before the paint message, so the reset is known by the time the repaint is
      // handled.
      if (onRenderReset) onRenderReset();
      Queue(WM_PAINT, 0, 0);
      break;
    case SDL_MOUSEWHEEL: {
      int notches = e.wheel.y;
      // With reversed scrolling SDL flips the sign; turning it back makes a roll away from the
      // user positive again.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // A purely sideways movement has no vertical notches and sends nothing.
      if (notches == 0) break;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      // Two notches towards the user give -2 * 120 = -240 in the high word. The position is in
      // frame coordinates, like those of the other mouse messages.
      Queue(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeys()), notches * WHEEL_DELTA), FramePosition(x, y));
      break;
    }
    default:
      break;
  }
}

void SdlWindow::Pump() {
  // One read of the desktop's connection, then what it brought.
  SDL_PumpEvents();
  // SDL_PeepEvents takes what is already queued without reading the desktop again, so a steady
  // stream of input cannot keep this loop going.
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(e);
  if (pumpHook) pumpHook();
}

// Keeps the window alive while something modal has the user's attention: key, text and mouse
// events are thrown away, and the others are translated and queued as usual.
void SdlWindow::PumpWhileModal() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
      case SDL_TEXTEDITING:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEWHEEL:
        break;
      default:
        Translate(e);
        break;
    }
  }
  if (pumpHook) pumpHook();
}

// Gives the window's name in the form desktop portals use for a parent window: the X11 id
// 0x3a00007 becomes "x11:3a00007". The result is empty without a window or on another video
// driver.
std::string SdlWindow::PortalHandle() const {
  if (window_ == nullptr) return {};
  SDL_SysWMinfo info;
  // SDL checks this version before filling the structure, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE) return {};
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
    char handle[32];
    std::snprintf(handle, sizeof handle, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
    return handle;
  }
#endif
  return {};
}

bool SdlWindow::PeekMessage(MSG& message, bool remove) {
  // While messages wait, the desktop is read again only once they are taken;
  // a wait has just read it, and what came since ends the next wait at once.
  if (queue_.empty() && !readByWait_) Pump();
  // The flag holds for one call, so the next one that finds the queue empty reads the desktop
  // again.
  readByWait_ = false;
  if (queue_.empty() && !timers_.empty()) {
    // Timer messages are made when nothing else waits, one per timer however late.
    const uint64_t now = SDL_GetTicks64();
    for (auto& [id, timer] : timers_) {
      if (now >= timer.due) {
        Queue(WM_TIMER, id, 0);
        // Counted from now, not from the missed time: a 50 ms timer due at 1000 but seen at 1170
        // sends one message and is next due at 1220.
        timer.due = now + timer.period;
      }
    }
  }
  if (!queue_.empty()) {
    message = queue_.front();
    // Without remove the message stays in front and the next call returns it again.
    if (remove) queue_.pop_front();
    return true;
  }
  // The quit waits until the queue is empty, so messages posted before it are still handled.
  if (quitPosted_) {
    message = MSG{};
    message.message = WM_QUIT;
    message.wParam = static_cast<WPARAM>(quitCode_);
    if (remove) quitPosted_ = false;
    return true;
  }
  return false;
}

void SdlWindow::WaitMessage(unsigned milliseconds) {
  // Returns at once when something can already be taken. Timers are not looked at, so the caller's
  // timeout limits how late one may fire.
  if (!queue_.empty() || quitPosted_) return;
  SDL_Event e;
  // One event is translated here; others that came with it stay in SDL's queue for the next Pump.
  if (SDL_WaitEventTimeout(&e, static_cast<int>(milliseconds)) != 0) Translate(e);
  readByWait_ = true;
}

void SdlWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) { Queue(message, wParam, lParam); }

void SdlWindow::PostQuitMessage(int exitCode) {
  // Kept as a flag outside the queue, so of several requests the last exit code counts.
  quitPosted_ = true;
  quitCode_ = exitCode;
}

bool SdlWindow::SetTimer(UINT id, UINT milliseconds) {
  if (window_ == nullptr || milliseconds == 0) return false;
  // Setting an id that is already in use replaces its period and starts it afresh.
  timers_[id] = Timer{milliseconds, SDL_GetTicks64() + milliseconds};
  return true;
}

// A timer message already queued is still delivered.
void SdlWindow::KillTimer(UINT id) { timers_.erase(id); }

// Reads the state SDL holds now, which moves on as events are pumped, not as messages are taken.
bool SdlWindow::IsKeyDown(int vk) const {
  switch (vk) {
    case VK_LBUTTON: return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
    case VK_RBUTTON: return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) != 0;
    case VK_MBUTTON: return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_MMASK) != 0;
    case VK_SHIFT: return (SDL_GetModState() & KMOD_SHIFT) != 0;
    case VK_CONTROL: return (SDL_GetModState() & KMOD_CTRL) != 0;
    case VK_MENU: return (SDL_GetModState() & KMOD_ALT) != 0;
    case VK_LSHIFT: return (SDL_GetModState() & KMOD_LSHIFT) != 0;
    case VK_RSHIFT: return (SDL_GetModState() & KMOD_RSHIFT) != 0;
    case VK_LCONTROL: return (SDL_GetModState() & KMOD_LCTRL) != 0;
    case VK_RCONTROL: return (SDL_GetModState() & KMOD_RCTRL) != 0;
    default: break;
  }
  const SDL_Scancode s = ScancodeFromVirtualKey(vk);
  if (s == SDL_SCANCODE_UNKNOWN) return false;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  // The index is checked against the array's length before it is used.
  return s < count && state[s] != 0;
}

POINT SdlWindow::GetCursorPos() const {
  // The desktop's pointer, so that a pointer outside the window still has a position.
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  if (window_ != nullptr) SDL_GetWindowPosition(window_, &wx, &wy);
  // SDL's window position is that of the client area, so a pointer at 500, 400 over a window at
  // 300, 250 is at 200, 150 in it before mapping.
  return Mapping().ToFrame(gx - wx, gy - wy);
}

void SdlWindow::SetCursorPos(POINT framePosition) {
  if (window_ == nullptr) return;
  const POINT p = Mapping().ToOutput(framePosition);
  SDL_WarpMouseInWindow(window_, p.x, p.y);
}

void SdlWindow::ShowCursor(bool show) {
  // A count, as on Windows: two hides need two shows before the pointer is back.
  cursorCount_ += show ? 1 : -1;
  SDL_ShowCursor(cursorCount_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
}
// While captured, the mouse is still reported outside the window, as a drag needs.
void SdlWindow::SetCapture(bool capture) { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

bool SdlWindow::HasFocus() const {
  // Asks SDL directly, while focus_ follows the events as they are translated.
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlWindow::EnableTextInput(bool enable) {
  // SDL keeps a single on or off state, not a count, so the last call decides.
  if (enable) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace platform
