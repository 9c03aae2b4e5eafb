// The menus are made by the layers below them only through the scene
// driver's hooks; this sets those hooks to the menu scenes: the title menu,
// the scenario menu and the extra-scenario menu (the frame's return commands
// and the end of a story make them), the opponent selection (the card game's
// return command and the end of a free match), and the story's card game. Called once
// at start, before the first scene is made (the player and the tests that run
// the whole program).
#pragma once

void InstallMenuHooks();
