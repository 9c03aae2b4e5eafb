#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <unistd.h>

#include <climits>

#include "platform/sdl/PortalDesktopWallpaper.h"
#include "platform/sdl/SdlDialogs.h"
#include "platform/sdl/SdlDisplayModes.h"
#include "platform/sdl/SdlOutsideEnd.h"
#include "platform/sdl/SdlPopupMenus.h"
#include "platform/sdl/SdlScreenSaver.h"
#include "platform/sdl/SdlSystemInfo.h"
#include "platform/sdl/SdlInstanceLock.h"
#include "platform/sdl/SdlSoundOutput.h"
#include "platform/sdl/SdlSurface.h"
#include "platform/sdl/SdlTextPrompt.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/UserDataFolder.h"

namespace platform {
namespace {

constexpr uint64_t kKnockPollPeriod = 100;  // milliseconds

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  std::string full(path, static_cast<size_t>(n));
  const size_t slash = full.rfind('/');
  return slash == std::string::npos ? "./" : full.substr(0, slash + 1);
}

struct SdlPlatform : Platform {
  SdlPlatform() : outsideEnd(std::make_unique<SdlOutsideEnd>()) {
    auto sdlWindow = std::make_unique<SdlWindow>();
    auto sdlSurface = std::make_unique<SdlSurface>(*sdlWindow);
    auto lock = std::make_unique<SdlInstanceLock>();
    SdlSurface* surfacePtr = sdlSurface.get();
    SdlInstanceLock* lockPtr = lock.get();
    sdlWindow->onExposed = [surfacePtr] { surfacePtr->MarkStale(); };
    sdlWindow->onRenderReset = [surfacePtr] { surfacePtr->MarkLost(); };
    // A second copy's knock is answered within a tenth of a second; asking
    // the socket at every read of the desktop would cost the resting loop.
    // The ended openers of help files and addresses are collected as often.
    auto desktopOpener = std::make_unique<DesktopOpener>();
    DesktopOpener* openerPtr = desktopOpener.get();
    sdlWindow->pumpHook = [lockPtr, openerPtr, asked = uint64_t{0}]() mutable {
      const uint64_t now = SDL_GetTicks64();
      if (now - asked < kKnockPollPeriod) return;
      asked = now;
      lockPtr->Poll();
      openerPtr->Poll();
    };
    lock->SetActivationHandler([this] { RaiseForAnotherCopy(*window); });
    SdlOutsideEnd* ends = outsideEnd.get();
    sdlWindow->onCreated = [ends] { ends->WatchDisplay(); };
    dialogs = std::make_unique<SdlDialogs>(*sdlWindow, ends);
    popupMenus = std::make_unique<SdlPopupMenus>(*sdlWindow);
    textPrompt = std::make_unique<SdlTextPrompt>(*sdlWindow, *surfacePtr);
    opener = std::move(desktopOpener);
    displayModes = std::make_unique<SdlDisplayModes>(*sdlWindow);
    systemInfo = std::make_unique<SdlSystemInfo>();
    screenSaver = std::make_unique<SdlScreenSaver>();
    volumeFinder = std::make_unique<MountTableVolumeFinder>(MountTableVolumeFinder::HostSources());
    auto wallpaper = std::make_unique<PortalDesktopWallpaper>();
    SdlWindow* windowPtr = sdlWindow.get();
    wallpaper->parentWindow = [windowPtr] { return windowPtr->PortalHandle(); };
    wallpaper->whileWaiting = [windowPtr, surfacePtr] {
      windowPtr->PumpWhileModal();
      if (surfacePtr->IsOpen()) surfacePtr->Present();
    };
    desktopWallpaper = std::move(wallpaper);
    surface = std::move(sdlSurface);
    instanceLock = std::move(lock);
    window = std::move(sdlWindow);
    sound = std::make_unique<SdlSoundOutput>();
    programDirectory = ExecutableDirectory();
    dataDirectory = UserDataFolder("quillmoFD");
  }

  ~SdlPlatform() override {
    // The surface draws into the window and the dialogs and lock refer to it.
    sound.reset();
    textPrompt.reset();
    surface.reset();
    dialogs.reset();
    popupMenus.reset();
    displayModes.reset();
    screenSaver.reset();
    instanceLock.reset();
    window.reset();
    outsideEnd.reset();
    SDL_Quit();
  }

  std::unique_ptr<SdlOutsideEnd> outsideEnd;

  uint64_t Milliseconds() override { return SDL_GetTicks64(); }
  void Sleep(unsigned milliseconds) override { SDL_Delay(milliseconds); }
};

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform(std::string& error) {
  // Closing the window is a message of its own; SDL's quit event then means a signal.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Signals are the player's own (SdlOutsideEnd): they must also reach an open message box.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL would keep the desktop from blanking for the whole run; the program
  // switches the screen saver off itself, in full screen only.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A window's framebuffer, where the presenter takes one, is the desktop's
  // own image, never a texture of a second renderer that draws it whole.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error = std::string("cannot use the display: ") + SDL_GetError();
    return nullptr;
  }
  // SDL falls back to a driver without any screen; a player there would run unseen.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const std::string name = driver != nullptr ? driver : "";
  if ((name == "offscreen" || name == "dummy") && (asked == nullptr || name != asked)) {
    SDL_Quit();
    error = "no display to show the game on (DISPLAY or WAYLAND_DISPLAY is not set or cannot be reached)";
    return nullptr;
  }
  return std::make_unique<SdlPlatform>();
}

}  // namespace platform
