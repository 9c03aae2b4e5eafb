// The name of the script a new story scene starts with, and the menu that
// named it; the menus set both before they hand over to the story. The name
// is created with the program objects. Main thread only.
#pragma once
#include <string>

extern std::string* startScriptName;

// The menu a story goes back to when its start script cannot be loaded.
enum class StoryOrigin { kScenarioMenu, kExtraMenu, kTitleMenu };
extern StoryOrigin startScriptOrigin;

// Sets the name when the program objects exist (tests may run without them),
// and the origin in any case.
void SetStartScriptName(const char* name, StoryOrigin origin = StoryOrigin::kScenarioMenu);
