#include "runtime/ProgramObjects.h"

#include "menus/StartScriptName.h"
#include "runtime/Archives.h"
#include "runtime/CDirectDraw.h"
#include "runtime/CImage.h"
#include "runtime/CMultimediaTimer.h"
#include "runtime/CVorbisPlayerManager.h"
#include "runtime/DirectSoundDevice.h"
#include "runtime/DirtyRectList.h"
#include "runtime/InitGraphics.h"
#include "runtime/Layer.h"
#include "runtime/LayerList.h"
#include "runtime/Parameters.h"
#include "runtime/quillmoFDConstants.h"
#include "runtime/quillmoFDParameters.h"

// Creation order. Items still to come are marked where they belong.
ProgramObjects::ProgramObjects() {
  // 1. No COM on this platform: nothing to initialise.
  // 2. The warning log needs no construction (platform/DebugOutput).
  // 3. ViewedCGList (registry of pictures seen): to come with the menus.
  // 4. The start-script name.
  startScript_ = std::make_unique<std::string>();
  startScriptName = startScript_.get();
  // 5. The screen-saver controller and the FontList: to come.
  // 6. The two variable stores, systemVariables then storyVariables: to come.
  // 7. frameImage; the story engine's three images, the transition's two work images: to come.
  frame_ = std::make_unique<CImage>();
  frameImage = frame_.get();
  // 9. The display list LayerList and its DirtyRectList: to come. Made before
  //    item 8's layers, so that no layer outlives the list it is registered with.
  dirty_ = std::make_unique<DirtyRectList>();
  dirtyRectList = dirty_.get();
  layers_ = std::make_unique<LayerList>();
  layerList = layers_.get();
  // 8. effectLayer; the story engine's layer: to come.
  effect_ = std::make_unique<Layer>();
  effectLayer = effect_.get();
  // 9. ScreenPages and CNotifyMessage, which register their layers: to come.
  // 10. The story engine's CTextDrawer: to come.
  // 11. programLock: to come with the clocks.
  // 12. The movie player CMovie: to come.
  // 13. The CMultimediaTimer (10 ms; the clocks run from here).
  timer_ = std::make_unique<CMultimediaTimer>(10);
  multimediaTimer = timer_.get();
  // 14. The presenter CDirectDraw.
  presenter_ = std::make_unique<CDirectDraw>();
  directDraw = presenter_.get();
  // 15. DirectSoundDevice and CVorbisPlayerManager; CSilentSound: to come.
  sound_ = std::make_unique<DirectSoundDevice>();
  soundDevice = sound_.get();
  players_ = std::make_unique<CVorbisPlayerManager>();
  vorbisPlayerManager = players_.get();
  // 16. The screen transition ctr2: to come.
  // 17. The paths.
  constants_ = std::make_unique<quillmoFDConstants>();
  // 18. quillmoFDParameters (reads "sysparams.txt" from the save directory).
  settings_ = std::make_unique<quillmoFDParameters>(quillmoFDConstants::SaveDirectory);
  parameters = settings_.get();
  // 19. WindowPlacement and ScreenMode: to come.
  // 20. The key tables and the ten archive readers.
  CreateArchives(quillmoFDConstants::ProgramDirectory);
  // 21. The single-instance lock's name is a constant of the entry (runtime/quillmoFD).
}

// Reverse order of creation.
ProgramObjects::~ProgramObjects() {
  DestroyArchives();
  parameters = nullptr;
  settings_.reset();
  constants_.reset();
  players_->StopAll();
  vorbisPlayerManager = nullptr;
  players_.reset();
  soundDevice = nullptr;
  sound_.reset();
  directDraw = nullptr;
  presenter_.reset();
  multimediaTimer = nullptr;
  timer_.reset();
  effectLayer = nullptr;
  effect_.reset();
  layerList = nullptr;
  layers_.reset();
  dirtyRectList = nullptr;
  dirty_.reset();
  frameImage = nullptr;
  frame_.reset();
  startScriptName = nullptr;
  startScript_.reset();
}
