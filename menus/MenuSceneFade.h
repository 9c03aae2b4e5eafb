// What every menu scene shares: the way in from the scene before (EnterMenu),
// a background picture on a layer that fades
// in over 64 ticks of the scene clock after the scene's music starts, a
// transparent 800x600 work picture on a layer above it for the lit looks,
// and the way out: the lit looks baked into the background, the work layer
// hidden, the music faded, the background faded out, and done only when the
// music player is gone.
#pragma once
#include <string>

#include "runtime/image/CImage.h"
#include "runtime/display/Layer.h"

class GUIComponent;
class GUIManager;

class MenuSceneFade {
 public:
  static constexpr int kBackgroundPriority = 10500;
  static constexpr int kHighlightPriority = 11000;
  // Opacity units per tick of the scene clock: 64 ticks from 0 to 255.
  static constexpr int kFadeSpeed = 4;

  MenuSceneFade();
  // Takes both layers out of the display list.
  ~MenuSceneFade();
  MenuSceneFade(const MenuSceneFade&) = delete;
  MenuSceneFade& operator=(const MenuSceneFade&) = delete;

  // The opening of a menu entered from the title's side: every music faded
  // out, "test.sc" as the script a new story starts with, and no screen
  // effect left by a story showing over the menu.
  static void EnterMenu();

  // Sets both layers up and registers them; the background picture is loaded first.
  void AddLayers();

  // Starts the music on the menus' terms: unless "muteBGM" is on, looping
  // from the music archive at half the "volumeBGM" setting, faded in.
  void StartMusic(const std::string& entryName);
  // Adds a rectangular button that draws its lit look into the highlight
  // layer; the button and the look stay the caller's.
  void AddButton(GUIManager& manager, GUIComponent& button, CImage& look, const char* id, const RECT& rect);

  // One pass of Init: the first starts `music` (none when empty) and resets
  // the clock; later ones fade the background in. True once it is opaque.
  bool FadeInStep(const std::string& music);
  // One pass of Shutdown; true once the background is gone and the music with it.
  bool FadeOutStep();

  CImage background;
  CImage highlight;
  Layer backgroundLayer;
  Layer highlightLayer;
  // The music's player slot; -1 while no music is held.
  int musicSlot = -1;

 private:
  void SetBackgroundOpacity(int opacity);
  bool firstPass_ = true;
};
