/*
 * Holds just the destructor, which has nothing of its own to release.
 */
#include "runtime/GUIManager.h"

GUIManager::~GUIManager() = default;
