#include "story/engine/StoryHooks.h"

Scene* (*makeKoikoiScene)(int opponent) = nullptr;
