// Whether the story forbids saving and loading now: the story variable
// "prohibitSaveLoad" exists, whatever its value ("0" forbids too). The window
// procedure, the engine, the menu bar and the overlays all ask this one test.
#pragma once

bool IsSaveLoadProhibited();
