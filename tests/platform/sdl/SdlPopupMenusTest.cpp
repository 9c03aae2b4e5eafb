// Popup menus on a private X server through SDL's X11 driver: the keys that
// choose and dismiss, the main window's events kept for it, and SDL's wake-up
// messages, which must never be sent to a menu's short-lived window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/FrameSize.h"
#include "platform/Platform.h"
#include "platform/PopupMenu.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/platform/sdl/PrivateXServer.h"

// Last: its X11 headers define short macros (None, Status) the others may use.
#include <SDL_syswm.h>

namespace {

constexpr Sint32 kMainWindowsOwnEvent = 42;

// SDL's wake-up is a client message it sends itself, 8-bit format, with no
// window named in it; with the desktop's events passed on as system events,
// each one that arrives is counted.
struct WakeUps {
  std::atomic<int> count{0};

  static int Count(void* self, SDL_Event* e) {
    if (e->type != SDL_SYSWMEVENT || e->syswm.msg == nullptr || e->syswm.msg->subsystem != SDL_SYSWM_X11) return 1;
    const XEvent& x = e->syswm.msg->msg.x11.event;
    if (x.type == ClientMessage && x.xclient.send_event && x.xclient.format == 8) ++static_cast<WakeUps*>(self)->count;
    return 1;
  }
};

class SdlPopupMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server.Display().empty()) GTEST_SKIP() << server.Why();
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    desktop = platform::CreateSdlPlatform(error);
    ASSERT_TRUE(desktop) << error;
    ASSERT_TRUE(desktop->window->Create("c", "t", kFrameWidth, kFrameHeight));
    desktop->window->Show(SW_SHOW);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(&WakeUps::Count, &wakeUps);
    // The window's own start-up events are gone before a test counts.
    Settle();
  }
  void TearDown() override {
    if (!desktop) return;
    SDL_DelEventWatch(&WakeUps::Count, &wakeUps);
    desktop.reset();
  }

  // Reads the desktop's connection for a while without waiting in SDL, so
  // that a wake-up already on its way arrives and is counted.
  static void Settle() {
    for (int i = 0; i < 50; ++i) {
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
      SDL_Delay(4);
    }
  }

  static void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  static void PushMainWindowsEvent() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    e.user.code = kMainWindowsOwnEvent;
    SDL_PushEvent(&e);
  }
  // Another thread's events for the main window, `count` of them `gap`
  // milliseconds apart while the caller rests or tracks, then an Escape,
  // which ends a menu.
  static std::thread Nudger(int count, Uint32 gap) {
    return std::thread([count, gap] {
      SDL_Delay(150);
      for (int i = 0; i < count; ++i) {
        PushMainWindowsEvent();
        SDL_Delay(gap);
      }
      PushKey(SDLK_ESCAPE);
    });
  }
  // Takes the main window's events out of the queue; how many there were.
  static int TakeMainWindowsEvents() {
    SDL_PumpEvents();
    int n = 0;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT) == 1)
      if (e.user.code == kMainWindowsOwnEvent) ++n;
    return n;
  }

  static platform::PopupMenu Menu() {
    platform::PopupMenu menu;
    menu.AppendItem("&Save", 7);
    menu.AppendItem("&Load", 8);
    menu.AppendItem("&Delete", 10, /*greyed=*/true);
    menu.AppendItem("&Quit", 9);
    return menu;
  }

  test_support::PrivateXServer server;
  std::unique_ptr<platform::Platform> desktop;
  WakeUps wakeUps;
};

// The probe's own check: resting in the main window's wait, which SDL wakes
// through the main window (it lives to the end), another thread's events
// bring wake-ups.
TEST_F(SdlPopupMenusTest, TheMainWindowsRestIsWokenBySdlsWakeUp) {
  std::thread nudger = Nudger(6, 40);
  for (int i = 0; i < 40 && wakeUps.count.load() == 0; ++i) desktop->window->WaitMessage(100);
  nudger.join();
  Settle();
  EXPECT_GT(wakeUps.count.load(), 0);
}

// SDL wakes a wait through the newest window, here the menu's: the wake-up
// that an event sends as the menu ends would race the window's destruction
// over SDL's two X connections, and the BadWindow that can come back ends the
// player. The menu sends none, whatever comes while it is open.
TEST_F(SdlPopupMenusTest, AnOpenMenuSendsNoWakeUp) {
  const platform::PopupMenu menu = Menu();
  // Farther apart than the menu's idle redraw, so that it also rests between them.
  std::thread nudger = Nudger(3, 250);
  const UINT chosen = desktop->popupMenus->Track(menu, POINT{100, 100});
  nudger.join();
  EXPECT_EQ(chosen, 0u);
  // Each once: a rest that ends without an event hands on none.
  EXPECT_EQ(TakeMainWindowsEvents(), 3);
  Settle();
  EXPECT_EQ(wakeUps.count.load(), 0);
}

struct KeyCase {
  const char* what;
  std::vector<SDL_Keycode> keys;
  UINT chosen;
};

TEST_F(SdlPopupMenusTest, KeysChooseOrDismissAndTheMainWindowKeepsItsEvents) {
  const KeyCase cases[] = {
      {.what = "access key", .keys = {SDLK_l}, .chosen = 8},
      {.what = "down twice, enter", .keys = {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, .chosen = 8},
      {.what = "up from none is the last item", .keys = {SDLK_UP, SDLK_RETURN}, .chosen = 9},
      {.what = "down past the end comes round", .keys = {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN},
       .chosen = 7},
      {.what = "a greyed item's key chooses nothing", .keys = {SDLK_d, SDLK_ESCAPE}, .chosen = 0},
      {.what = "escape", .keys = {SDLK_ESCAPE}, .chosen = 0},
  };
  const platform::PopupMenu menu = Menu();
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    PushMainWindowsEvent();
    for (SDL_Keycode key : c.keys) PushKey(key);
    EXPECT_EQ(desktop->popupMenus->Track(menu, POINT{100, 100}), c.chosen);
    // The main window's event waits for it once the menu is gone.
    EXPECT_EQ(TakeMainWindowsEvents(), 1);
    Settle();
  }
}

}  // namespace
