// The player's entry: the real desktop platform, then the frame.
#include <cstdio>
#include <string>

#include "menus/MenuHooks.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"
#include "story/stage/StoryPictureObjects.h"
#include "runtime/frame/quillmoFD.h"

// Runs WinMain between installing and uninstalling the platform, and its result becomes the
// process's exit code.
int main() {
  std::string error;
  std::unique_ptr<platform::Platform> desktop = platform::CreateSdlPlatform(error);
  // Nothing is installed yet, so this early return needs no Uninstall.
  if (!desktop) {
    std::fprintf(stderr, "quillmoFD: %s\n", error.c_str());
    return 1;
  }
  platform::Install(std::move(desktop));
  InstallMenuHooks();
  InstallStoryPictureObjects();
  const int exitCode = WinMain(SW_SHOWNORMAL);
  // The exit code is held in a local so that teardown can follow WinMain.
  platform::Uninstall();
  return exitCode;
}
