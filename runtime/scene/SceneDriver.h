// The scene driver: one current scene, at most one successor waiting to be
// initialised, one parked scene waiting to be resumed, and one overlay. Every
// object in these pointers is owned by the driver and deleted through its
// virtual destructor.
#pragma once

class Scene;
class SystemMenu;

extern Scene* currentScene;
extern Scene* nextScene;
extern Scene* suspendedScene;
extern Scene* returnScene;
extern SystemMenu* systemMenu;

// The menus are a layer above the driver: it makes them only through these
// hooks, which that layer sets at start. A missing hook makes nothing, and a
// return command that needs it does nothing.
extern Scene* (*makeMainMenuScene)();
extern Scene* (*makeStoryMenuScene)();
extern Scene* (*makeExtraMenuScene)();
extern Scene* (*makeKoikoiSelectScene)();
// The overlays likewise: the settings, the save screen, the load screen.
extern SystemMenu* (*makeConfigMenu)();
extern SystemMenu* (*makeSaveMenu)();
extern SystemMenu* (*makeLoadMenu)();
// The card-game settings: the rules editable before a match, locked over one;
// storyMatch shows the default rules that a story's match plays by.
extern SystemMenu* (*makeKoikoiConfigMenu)(bool rulesEditable, bool storyMatch);

// One pass: runs the current scene and the overlay and hands over to a waiting
// scene. False only when the current scene ended (or there is none) and
// nothing waits.
bool SceneProc();

// Work for the very next pass that no clock or input will bring (a script
// command to run, a state machine's next step, a scene change under way) is
// announced here; the main loop then comes back at once, where a still screen
// rests until input or the clocks' next tick.
void RequestPromptPass();
// Whether a prompt pass was asked for since the last call; clears the request.
bool TakePromptPassRequest();

bool IsSystemMenuOpen();
// Each false when an overlay is already open or its hook is missing.
bool OpenConfigMenu();
bool OpenSaveMenu();
bool OpenLoadMenu();
bool OpenKoikoiConfigMenu(bool rulesEditable, bool storyMatch);

// Deletes whatever the driver holds and clears the pointers (tests, teardown).
void ResetSceneDriver();
