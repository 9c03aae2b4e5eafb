// The name of the script a new story scene starts with; the menus set it
// before they hand over to the story. Created with the program objects.
#pragma once
#include <string>

extern std::string* startScriptName;

// Sets the name when the program objects exist (tests may run without them).
void SetStartScriptName(const char* name);
