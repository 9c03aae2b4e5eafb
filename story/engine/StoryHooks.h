// What the story engine makes of the layers above it. The card game lies
// above the story and sets its hook at start; a missing hook makes nothing
// (the story goes on without it).
//
// The story scene's successors (the scenario, extra-scenario and title
// menus) come through the scene driver's hooks (runtime/scene/SceneDriver.h).
#pragma once
#include <string>

class Scene;

// A card-game scene against the opponent the story names by its code ("yu",
// "ng" ...; the card game resolves it, an unknown code plays without an
// opponent), marked as started from a story: at its end it puts the parked
// story scene back and sets "winner".
extern Scene* (*makeKoikoiScene)(const std::string& opponentCode);
