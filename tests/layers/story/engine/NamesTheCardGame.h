// A story file that names the card game: the include check refuses it even
// where the story's library would link the card game's.
#pragma once
#include "koikoi/rules/KoikoiOpponents.h"
