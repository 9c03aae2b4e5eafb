/*
 * Asks the story variables; while there are none, nothing is prohibited.
 */
#include "runtime/stores/SaveLoadProhibition.h"

#include "runtime/stores/VariableStore.h"

bool IsSaveLoadProhibited() { return storyVariables != nullptr && storyVariables->Exists("prohibitSaveLoad"); }
