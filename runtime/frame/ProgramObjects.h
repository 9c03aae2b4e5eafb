// The program-wide objects, created in one place after the platform is
// installed, in a fixed order, and destroyed in the reverse order. Each object
// that others reach is published through its global pointer while it lives.
//
// Two rules shape the order beyond "a later object may use an earlier one":
// - no layer outlives the layer list: the display list and its dirty list come
//   before the layers that register with them, so they go after those layers;
// - the paths and the keys come before everything: the keys are a setting of
//   the program directory, and the global store needs its key when it saves
//   itself at the end;
// - full screen is left while the window still exists: the window belongs to
//   the platform, which outlives every object here, and the window is only ever
//   destroyed through DestroyMainWindow, which leaves full screen first; the
//   screen-mode object's own destructor must touch no window.
#pragma once
#include <memory>
#include <string>

class quillmoFDConstants;
class CImage;
class Layer;
class LayerList;
class DirtyRectList;
class ScreenPages;
class CNotifyMessage;
class CMovie;
class CMultimediaTimer;
class CDirectDraw;
class DirectSoundDevice;
class CSilentSound;
class CVorbisPlayerManager;
class ScreenSaverController;
class VariableStore;
class quillmoFDParameters;
class FontList;
class WindowPlacement;
class ScreenMode;
class PictureCache;

// Program-wide objects of the layers above the frame (the story's registry of
// pictures seen and its screen transition). That layer sets the hooks before
// WinMain; the frame calls them at their places in the creation order, the
// destroy hooks in the reverse order, and loadSaved once the save directory
// and the window exist. An unset hook does nothing.
struct UpperObjectHooks {
  void (*createFirst)() = nullptr;  // before every frame object
  void (*destroyFirst)() = nullptr;
  void (*createAfterSound)() = nullptr;  // after the sound player manager
  void (*destroyAfterSound)() = nullptr;
  void (*loadSaved)() = nullptr;
};
extern UpperObjectHooks upperObjectHooks;

class ProgramObjects {
 public:
  ProgramObjects();
  ~ProgramObjects();
  ProgramObjects(const ProgramObjects&) = delete;
  ProgramObjects& operator=(const ProgramObjects&) = delete;

 private:
  std::unique_ptr<std::string> startScript_;
  std::unique_ptr<ScreenSaverController> screenSaver_;
  std::unique_ptr<FontList> fontList_;
  std::unique_ptr<VariableStore> systemStore_;
  std::unique_ptr<VariableStore> storyStore_;
  std::unique_ptr<CImage> frame_;
  std::unique_ptr<CImage> transitionWork_[2];
  std::unique_ptr<CImage> effectWork_;
  std::unique_ptr<PictureCache> pictures_;
  std::unique_ptr<LayerList> layers_;
  std::unique_ptr<DirtyRectList> dirtyRects_;
  std::unique_ptr<Layer> effect_;
  std::unique_ptr<ScreenPages> pages_;
  std::unique_ptr<CNotifyMessage> notices_;
  std::unique_ptr<CMovie> movie_;
  std::unique_ptr<CMultimediaTimer> timer_;
  std::unique_ptr<CDirectDraw> presenter_;
  std::unique_ptr<DirectSoundDevice> soundDevice_;
  std::unique_ptr<CSilentSound> silentSound_;
  std::unique_ptr<CVorbisPlayerManager> players_;
  std::unique_ptr<quillmoFDConstants> constants_;
  std::unique_ptr<quillmoFDParameters> settings_;
  std::unique_ptr<WindowPlacement> windowPlacement_;
  std::unique_ptr<ScreenMode> screenMode_;
  bool keysLoaded_ = false;
  bool archivesCreated_ = false;
  bool upperFirst_ = false;
  bool upperAfterSound_ = false;
};
