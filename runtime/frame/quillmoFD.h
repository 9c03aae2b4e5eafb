// The program's entry, main loop and shutdown, the main window's procedure, and
// the frame's program-wide flags.
#pragma once
#include <string>

#include "platform/Win32Types.h"
#include "runtime/display/MainWindow.h"

namespace platform {
class Window;
}

// String-table entries 103 and 111, loaded at start.
extern char windowTitle[100];
extern char windowClassName[100];

extern bool windowActive;
extern bool primaryMuted;
extern bool cursorHidden;
extern bool quitRequested;
extern bool inTray;
extern bool closing;
extern bool forcedFullScreen;
extern bool ctrlHeldAtActivation;
extern bool windowRestored;

// Creates the program objects, runs the start sequence and the main loop, and
// returns the exit code: 0 on every failed start.
int WinMain(int showCommand);

bool RegisterMainWindowClass();
// 1 on success, 0 when the window cannot be created or the user declines to go on.
int CreateMainWindow(int showCommand);

LRESULT MainWndProc(platform::Window* window, UINT message, WPARAM wParam, LPARAM lParam);
// What happens to a message nobody handles: a close request destroys the window.
LRESULT DefWindowProc(platform::Window* window, UINT message, WPARAM wParam, LPARAM lParam);
// The one way the main window goes: full screen is left and the surface closed
// while the window still exists, then it is destroyed and told WM_DESTROY.
void DestroyMainWindow();

void shutdownProc();
// What the window's destruction does to the program's side: the movie, the
// overlay and the scenes go, the sound comes back.
void ReleaseScenes();
int ReturnMinusOne(const std::string& speaker);
