/*
 * Holds the scene-making hook, null until something sets it.
 */
#include "story/engine/StoryHooks.h"

Scene* (*makeKoikoiScene)(const std::string& opponentCode) = nullptr;
