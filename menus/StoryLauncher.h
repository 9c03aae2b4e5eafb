// The one way the menus start a story: the start script is named and the
// story scene becomes the scene driver's next scene. The story scene lives in
// a layer the menus are built beside, so it is made through a factory that
// the program sets at start; until then the default makes nothing and says
// so once. Main thread only.
#pragma once
#include "runtime/scene/StartScriptName.h"

class NextSceneChoice;
class Scene;

// Makes a new story scene, or null when none can be made.
using StorySceneFactory = Scene* (*)();

// Does nothing and returns false while a next scene is pending. Otherwise
// names `script` as the start script, and `origin` as the menu to go back
// to should it not load, and starts a new story scene through successor (in
// the menu's Exec); false when the factory made none (the name stays set).
bool StartStory(NextSceneChoice& successor, const char* script, StoryOrigin origin);

// Null puts the default back (and lets it speak once more).
void SetStorySceneFactory(StorySceneFactory factory);
