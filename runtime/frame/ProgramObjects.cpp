#include "runtime/frame/ProgramObjects.h"

#include "runtime/scene/StartScriptName.h"
#include "runtime/archive/Archives.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/image/CImage.h"
#include "runtime/image/PictureCache.h"
#include "runtime/movie/CMovie.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/display/CNotifyMessage.h"
#include "runtime/sound/CSilentSound.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/text/FontList.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/ScreenMode.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/display/ScreenSaverController.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/display/WindowPlacement.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/stores/quillmoFDParameters.h"

namespace {
template <typename T>
T* Publish(std::unique_ptr<T>& owner, T*& global) {
  global = owner.get();
  return global;
}
}  // namespace

UpperObjectHooks upperObjectHooks;

// Creation order. Items still to come are marked where they belong.
ProgramObjects::ProgramObjects() {
  // The paths and the keys come first: the keys are a setting read from the
  // program directory, and the global store is saved with its key at the very
  // end, after the archive readers have gone.
  constants_ = std::make_unique<quillmoFDConstants>();
  LoadProgramKeys(quillmoFDConstants::ProgramDirectory);
  keysLoaded_ = true;
  // No COM on this platform: nothing to initialise.
  // The warning log needs no construction (platform/DebugOutput).
  // ViewedCGList, the registry of pictures seen, belongs to the story layer.
  if (upperObjectHooks.createFirst) upperObjectHooks.createFirst();
  upperFirst_ = true;
  // The start-script name.
  startScript_ = std::make_unique<std::string>();
  Publish(startScript_, startScriptName);
  // The screen-saver controller and the FontList of proportional faces.
  screenSaver_ = std::make_unique<ScreenSaverController>();
  Publish(screenSaver_, screenSaverController);
  fontList_ = std::make_unique<FontList>(true);
  Publish(fontList_, fontList);
  // The two variable stores, the global one first.
  systemStore_ = std::make_unique<VariableStore>();
  Publish(systemStore_, systemVariables);
  storyStore_ = std::make_unique<VariableStore>();
  Publish(storyStore_, storyVariables);
  // frameImage and the transition's two work images (the story engine's three images are to come).
  frame_ = std::make_unique<CImage>();
  Publish(frame_, frameImage);
  for (int i = 0; i < 2; ++i) {
    transitionWork_[i] = std::make_unique<CImage>();
    transitionWorkImages[i] = transitionWork_[i].get();
  }
  effectWork_ = std::make_unique<CImage>();
  Publish(effectWork_, effectWorkImage);
  // Decoded thumbnails kept between page fills (save screen), bounded by its budget.
  pictures_ = std::make_unique<PictureCache>();
  Publish(pictures_, pictureCache);
  // The display list and its dirty list, before the effect layer, so that
  // no layer outlives the list it is registered with.
  layers_ = std::make_unique<LayerList>();
  Publish(layers_, layerList);
  dirtyRects_ = std::make_unique<DirtyRectList>();
  Publish(dirtyRects_, dirtyRectList);
  // effectLayer (the story engine's layer is to come).
  effect_ = std::make_unique<Layer>();
  Publish(effect_, effectLayer);
  // ScreenPages and the notices, which register their layers.
  pages_ = std::make_unique<ScreenPages>(layerList);
  Publish(pages_, screenPages);
  notices_ = std::make_unique<CNotifyMessage>(layerList);
  Publish(notices_, notifyMessages);
  // The story engine's CTextDrawer: to come with the story engine.
  // programLock is a plain global that exists before anything else.
  // The movie player.
  movie_ = std::make_unique<CMovie>();
  Publish(movie_, moviePlayer);
  // The 10 ms timer: the clocks run from here.
  timer_ = std::make_unique<CMultimediaTimer>(10);
  Publish(timer_, multimediaTimer);
  // The presenter.
  presenter_ = std::make_unique<CDirectDraw>();
  Publish(presenter_, directDraw);
  // The sound device, the silent buffer and the player manager.
  soundDevice_ = std::make_unique<DirectSoundDevice>();
  Publish(soundDevice_, soundDevice);
  silentSound_ = std::make_unique<CSilentSound>();
  Publish(silentSound_, silentSound);
  players_ = std::make_unique<CVorbisPlayerManager>();
  Publish(players_, vorbisPlayerManager);
  // The screen transition ctr2 belongs to the story layer.
  if (upperObjectHooks.createAfterSound) upperObjectHooks.createAfterSound();
  upperAfterSound_ = true;
  // The paths: made first, above.
  // The settings, read from "sysparams.txt" in the save directory.
  settings_ = std::make_unique<quillmoFDParameters>(quillmoFDConstants::SaveDirectory);
  parameters = settings_.get();
  // WindowPlacement, then ScreenMode, which searches the display's modes.
  windowPlacement_ = std::make_unique<WindowPlacement>();
  Publish(windowPlacement_, windowPlacement);
  screenMode_ = std::make_unique<ScreenMode>();
  Publish(screenMode_, screenModeObject);
  // The key objects and the ten archive readers, not opened yet.
  CreateArchives(quillmoFDConstants::ProgramDirectory);
  archivesCreated_ = true;
  // The single-instance lock's name is a constant of the entry (runtime/frame/quillmoFD).
}

namespace {
template <typename T>
void Retire(std::unique_ptr<T>& owner, T*& global) {
  if (global == owner.get()) global = nullptr;
  owner.reset();
}
}  // namespace

// Reverse order of creation.
ProgramObjects::~ProgramObjects() {
  if (archivesCreated_) DestroyArchives();
  // Full screen was left while the window existed; these touch no window.
  Retire(screenMode_, screenModeObject);
  Retire(windowPlacement_, windowPlacement);
  // The settings are written here, always.
  if (parameters == settings_.get()) parameters = nullptr;
  settings_.reset();
  if (upperAfterSound_ && upperObjectHooks.destroyAfterSound) upperObjectHooks.destroyAfterSound();
  // The players' threads are stopped before the device they play on goes.
  Retire(players_, vorbisPlayerManager);
  Retire(silentSound_, silentSound);
  Retire(soundDevice_, soundDevice);
  Retire(presenter_, directDraw);
  Retire(timer_, multimediaTimer);
  Retire(movie_, moviePlayer);
  Retire(notices_, notifyMessages);
  Retire(pages_, screenPages);
  Retire(effect_, effectLayer);
  Retire(dirtyRects_, dirtyRectList);
  Retire(layers_, layerList);
  Retire(pictures_, pictureCache);
  Retire(effectWork_, effectWorkImage);
  for (int i = 1; i >= 0; --i) {
    if (transitionWorkImages[i] == transitionWork_[i].get()) transitionWorkImages[i] = nullptr;
    transitionWork_[i].reset();
  }
  Retire(frame_, frameImage);
  // The global store saves itself when it changed.
  Retire(storyStore_, storyVariables);
  Retire(systemStore_, systemVariables);
  Retire(fontList_, fontList);
  Retire(screenSaver_, screenSaverController);
  Retire(startScript_, startScriptName);
  if (keysLoaded_) ReleaseProgramKeys();
  constants_.reset();
  if (upperFirst_ && upperObjectHooks.destroyFirst) upperObjectHooks.destroyFirst();
}
