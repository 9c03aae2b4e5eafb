// The story's program-wide picture objects: the registry of pictures seen
// (made first of all program objects, loaded from "cgv.dat" at start, saved
// when destroyed at exit) and the screen transition ctr2 (made after the
// sound players, wired to the display list, the two work pictures and the
// frame when the graphics start, and asked by the presenter whether it runs).
// The program calls this once before WinMain.
#pragma once

void InstallStoryPictureObjects();
