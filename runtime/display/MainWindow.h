// The program's one window, which the presenter, the screen modes and the GUI
// draw into or ask for the pointer. The frame creates and destroys it; the
// pointer is a view, null until the window exists and after it is gone.
#pragma once

namespace platform {
class Window;
}

extern platform::Window* mainWindow;
