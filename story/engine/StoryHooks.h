// What the story engine makes or tells of the layers above it. The card game
// and the menus lie above the story: each sets its hook at start, and a
// missing hook makes nothing (the story goes on without it).
//
// The story scene's successors (the scenario, extra-scenario and title
// menus) come through the scene driver's hooks (runtime/scene/SceneDriver.h).
#pragma once

class Scene;

// A card-game scene against opponent 0-11, marked as started from a story:
// at its end it puts the parked story scene back and sets "winner".
extern Scene* (*makeKoikoiScene)(int opponent);
// Writes the list of pictures seen when it changed ("cgv.dat").
extern void (*saveViewedPictures)();
