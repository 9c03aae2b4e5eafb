/*
 * Starts a story through a replaceable factory held in this file. StartStory names the script
 * before it asks for the scene, and until a factory is set the default one yields no scene.
 */
#include "menus/StoryLauncher.h"

#include "platform/DebugOutput.h"
#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"

namespace {

bool unavailableLogged = false;

Scene* NoStoryScene() {
  // A menu may retry its request on every pass; one line is enough.
  if (!unavailableLogged) {
    unavailableLogged = true;
    DebugPrintf("StartStory() : the story scene is not available yet.\n");
  }
  return nullptr;
}

// Never null: SetStorySceneFactory swaps null for the default, so StartStory can use it unchecked.
StorySceneFactory storySceneFactory = NoStoryScene;

}  // namespace

bool StartStory(NextSceneChoice& successor, const char* script, StoryOrigin origin) {
  // Comes before the script is named, so a refused request leaves the pending scene's script name
  // alone.
  if (nextScene != nullptr) return false;
  SetStartScriptName(script, origin);
  successor.Choose(storySceneFactory);
  return successor.Start();
}

void SetStorySceneFactory(StorySceneFactory factory) {
  storySceneFactory = factory != nullptr ? factory : NoStoryScene;
  unavailableLogged = false;
}
