// What the window procedure does with the mouse, the cursor and the sound on
// behalf of the frame: dispatch to the overlay or the scene, the idle cursor,
// the panic key's mute and hiding, and the hooks to the movie player and the
// menu scenes that live in other parts of the program.
#pragma once
#include "platform/Win32Types.h"

class Scene;

// button: 1 press, 2 double click, 0 release; moved: a move. Positions are
// frame coordinates, in a window and in full screen alike.
void DispatchMouseAction(int x, int y, int button, int moved);
void UpdateCursorVisibility();
bool IsCursorHidden();
// Every mouse message: the cursor stays for three more seconds.
void NoteMouseActivity();

void MutePrimaryBuffer();
void RestorePrimaryVolume();
int GetPanicKeyCode();
// No tray on this desktop: hiding the window takes its place; a second start
// or the desktop shows it again.
void AddTrayIcon();
void HideToTray();
void RestoreFromTray();

// Hooks to the movie player; each may be replaced or null. stopMovie ends a
// playing movie before its end, which counts as interrupted.
extern bool (*isMoviePlaying)();
extern void (*stopMovie)();
