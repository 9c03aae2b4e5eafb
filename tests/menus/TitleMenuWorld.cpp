/*
 * Builds the global objects that menu code reaches through pointers, and takes them down again in
 * an order that leaves no pointer to a freed object. A fixture world first writes pictures and
 * music into a temporary folder and routes archive lookups to it, while an archive world opens
 * real archives; both then share MakeProgramObjects. Since the objects and lookups are globals,
 * one world must be gone before the next is built. Scenes made by a test must not outlive its
 * world.
 */
#include "tests/menus/TitleMenuWorld.h"

#include <filesystem>

#include "runtime/scene/StartScriptName.h"
#include "platform/DebugOutput.h"
#include "runtime/archive/Archives.h"
#include "runtime/image/CPNG.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/base/Clocks.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/stores/Parameters.h"
#include "runtime/scene/SceneDriver.h"

namespace menus_test {

namespace {

FileStream* systemArchive = nullptr;
FileStream* musicArchive = nullptr;
// Lookups are plain function pointers and cannot carry a world, so the streams are reached through
// file-level pointers. An index other than the expected one yields null.
DataSource* SystemLookup(int index) { return index == 4 ? systemArchive : nullptr; }
DataSource* MusicLookup(int index) { return index == 5 ? musicArchive : nullptr; }
DataSource* (*previousLookup)(int) = nullptr;

void SavePicture(const std::string& path, int w, int h, COLORREF colour) {
  CImage image(w, h, 32);
  image.FillRect(nullptr, colour, 255);
  image.SavePNG(path);
}

}  // namespace

// Stays within a byte for the eight buttons and gives each its own colour: button 0 is (40, 200,
// 90), button 7 is (215, 60, 160).
COLORREF ButtonColour(int i) { return RGB(40 + 25 * i, 200 - 20 * i, 90 + 10 * i); }

// Button rectangles of the fixture (corner from the menu's table, size from the pictures):
//   0 (128,88) 150x100: overlaps button 1 where x is 256..277
//   1 (256,96) 200x100
//   2 (480,48) 100x60, its mask transparent where x < 500
//   3 (56,200) 80x60, mask alpha 0x80 where x < 96 and 0x7F to the right
//   4 (200,360), 5 (360,320), 7 (584,360): 80x60, fully opaque masks
//   6 (544,200): 120x90 picture, opaque mask
TitleMenuWorld::TitleMenuWorld(const std::string& skip) {
  const std::string sys = dir_.File("sys"), bgm = dir_.File("bgm");
  std::filesystem::create_directories(sys);
  std::filesystem::create_directories(bgm);
  // One short loop stands for every menu's music.
  for (const char* music : {"BGM_23.ogg", "BGM_05.ogg", "BGM_22.ogg"})
    std::filesystem::copy_file(std::string(QUILLMO_SOURCE_DIR) + "/tests/menus/fixtures/BGM_23.ogg", bgm + "/" + music);

  struct Picture {
    const char* name;
    int w, h;
  };
  // The position in this table is the button number that ButtonColour gets, so reordering it
  // changes which colour a picture has.
  const Picture pictures[8] = {{"mainmenuHanafudaFree.png", 150, 100}, {"mainmenuHanafudaStory.png", 200, 100},
                               {"mainmenuSystem.png", 100, 60},        {"mainmenuTG.png", 80, 60},
                               {"mainmenuWallpaper.png", 80, 60},      {"mainmenuStory.png", 80, 60},
                               {"mainmenuAlbum.png", 120, 90},         {"mainmenuExit.png", 80, 60}};
  for (int i = 0; i < 8; ++i)
    if (skip != pictures[i].name) SavePicture(sys + "/" + pictures[i].name, pictures[i].w, pictures[i].h, ButtonColour(i));
  if (skip != "mainmenu.png") SavePicture(sys + "/mainmenu.png", 800, 600, RGB(0x20, 0x30, 0x40));

  CImage mask(800, 600, 32);
  mask.Clear();
  // Despite its name it fills with the alpha it is given. Right and bottom are exclusive: 128 to
  // 278 makes 150 columns.
  auto opaque = [&](int l, int t, int r, int b, int alpha) {
    RECT rect{l, t, r, b};
    mask.FillRect(&rect, RGB(255, 255, 255), alpha);
  };
  opaque(128, 88, 278, 188, 255);
  opaque(256, 96, 456, 196, 255);
  opaque(500, 48, 580, 108, 255);
  // 0x80 and 0x7F lie on either side of half opacity, so a test can tell where the mask's
  // threshold falls.
  opaque(56, 200, 96, 260, 0x80);
  opaque(96, 200, 136, 260, 0x7F);
  opaque(200, 360, 280, 420, 255);
  opaque(360, 320, 440, 380, 255);
  opaque(544, 200, 664, 290, 255);
  opaque(584, 360, 664, 420, 255);
  if (skip != "mainmenuMask.png") mask.SavePNG(sys + "/mainmenuMask.png");

  system_ = std::make_unique<FileStream>(sys.c_str());
  music_ = std::make_unique<FileStream>(bgm.c_str());
  systemArchive = system_.get();
  musicArchive = music_.get();
  previousLookup = archiveLookup;
  archiveLookup = SystemLookup;
  MakeProgramObjects();
  // Must follow MakeProgramObjects, which creates the player manager.
  vorbisPlayerManager->SetArchiveLookup(MusicLookup);
}

TitleMenuWorld::TitleMenuWorld(const FromArchives& archives) : archives_(true) {
  previousLookup = archiveLookup;
  CreateArchives(archives.programDirectory);
  opened_ = OpenArchives(archives.programDirectory);
  // Runs even if the archives did not open, so the destructor finds the same objects either way.
  MakeProgramObjects();
}

void TitleMenuWorld::MakeProgramObjects() {
  log_.Start();
  platform_ = &platform::InstallHeadless(dir_.Path());
  auto sound = std::make_unique<platform::HeadlessSoundOutput>();
  // The raw pointer is taken before the move, because the platform owns the output afterwards.
  sound_ = sound.get();
  platform_->sound = std::move(sound);
  soundDevice = new DirectSoundDevice;
  soundDevice->Create(nullptr);
  vorbisPlayerManager = new CVorbisPlayerManager;
  settings_ = std::make_unique<quillmoFDParameters>(dir_.Path());
  parameters = settings_.get();
  startScriptName = new std::string;
  globals_ = std::make_unique<VariableStore>();
  systemVariables = globals_.get();
  dirty_ = std::make_unique<DirtyRectList>();
  layerList = new LayerList;
  layerList->SetDirtyRectList(dirty_.get());
  effectLayer = new Layer;
  effectLayer->priority = kEffectLayerPriority;
  layerList->Add(effectLayer);
  SetClock(scrollClock, 0);
}

TitleMenuWorld::~TitleMenuWorld() {
  // Comes first, while the objects that scenes may still use exist.
  ResetSceneDriver();
  delete effectLayer;
  effectLayer = nullptr;
  delete layerList;
  layerList = nullptr;
  systemVariables = nullptr;
  globals_.reset();
  delete startScriptName;
  startScriptName = nullptr;
  parameters = nullptr;
  settings_.reset();
  // Players stop before their manager goes, and the manager goes before the sound device.
  if (vorbisPlayerManager) vorbisPlayerManager->StopAll();
  delete vorbisPlayerManager;
  vorbisPlayerManager = nullptr;
  delete soundDevice;
  soundDevice = nullptr;
  platform::Uninstall();
  log_.Stop();
  archiveLookup = previousLookup;
  if (archives_) DestroyArchives();
  systemArchive = musicArchive = nullptr;
}

}  // namespace menus_test
