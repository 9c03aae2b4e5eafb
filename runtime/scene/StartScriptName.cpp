/*
 * Stores the next story's start script and origin; without a name object, only the origin.
 */
#include "runtime/scene/StartScriptName.h"

std::string* startScriptName = nullptr;
StoryOrigin startScriptOrigin = StoryOrigin::kScenarioMenu;

void SetStartScriptName(const char* name, StoryOrigin origin) {
  if (startScriptName) *startScriptName = name;
  startScriptOrigin = origin;
}
