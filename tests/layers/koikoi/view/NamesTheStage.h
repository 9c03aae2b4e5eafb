// A card-game file that names the story's stage below it: allowed.
#pragma once
#include "story/stage/AnimationSprite.h"
