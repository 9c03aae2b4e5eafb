#include "runtime/ProgramObjects.h"

#include "runtime/FontList.h"
#include "runtime/ScreenMode.h"
#include "runtime/WindowPlacement.h"
#include "runtime/quillmoFDConstants.h"

// Creation order. Items still to come are marked where they belong.
ProgramObjects::ProgramObjects() {
  // 1. No COM on this platform: nothing to initialise.
  // 2. The warning log needs no construction (platform/DebugOutput).
  // 3. ViewedCGList (registry of pictures seen): to come with the menus.
  // 4. The start-script name: to come with the menus and the story scene.
  // 5. The screen-saver controller: to come. The FontList of proportional faces.
  fontList_ = std::make_unique<FontList>(true);
  fontList = fontList_.get();
  // 6. The two variable stores, systemVariables then storyVariables: to come.
  // 7. frameImage, the story engine's three images, the transition's two work images: to come.
  // 9. The display list LayerList and its DirtyRectList: to come. Made before
  //    item 8's layers, so that no layer outlives the list it is registered with.
  // 8. effectLayer and the story engine's layer: to come.
  // 9. ScreenPages and CNotifyMessage, which register their layers: to come.
  // 10. The story engine's CTextDrawer: to come.
  // 11. programLock: to come with the clocks.
  // 12. The movie player CMovie: to come.
  // 13. The CMultimediaTimer (10 ms; the clocks run from here): to come.
  // 14. The presenter CDirectDraw: to come.
  // 15. DirectSoundDevice, CSilentSound, CVorbisPlayerManager: to come.
  // 16. The screen transition ctr2: to come.
  // 17. The paths.
  constants_ = std::make_unique<quillmoFDConstants>();
  // 18. quillmoFDParameters (reads "sysparams.txt" from the save directory): to come.
  // 19. WindowPlacement, then ScreenMode (which lists the display modes).
  windowPlacement_ = std::make_unique<WindowPlacement>();
  windowPlacement = windowPlacement_.get();
  screenMode_ = std::make_unique<ScreenMode>();
  screenModeObject = screenMode_.get();
  // 20. The key tables and the ten archive readers: to come.
  // 21. The single-instance lock's name is a constant of the entry (runtime/quillmoFD).
}

// Reverse order of creation.
ProgramObjects::~ProgramObjects() {
  // 20: to come.
  screenModeObject = nullptr;
  screenMode_.reset();
  windowPlacement = nullptr;
  windowPlacement_.reset();
  // 18: to come.
  constants_.reset();
  // 16 down to 6: to come, in reverse of the order above (the layers of 8
  // before the display list of 9).
  fontList = nullptr;
  fontList_.reset();
  // 4 down to 1: to come.
}
