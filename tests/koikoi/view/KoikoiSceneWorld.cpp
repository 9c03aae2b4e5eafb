/*
 * Sets up a headless setting in which a koikoi scene can run, with plain folders serving as
 * archives and a seeded random source. The constructor points the program's globals at objects
 * owned here or by the headless platform, and the destructor takes them down again. Those globals
 * and the folder table are shared, so two worlds must not be alive at once. A test writes its
 * pictures and sounds into the folders, then moves time, clicks and composes a frame by hand.
 */
#include "tests/koikoi/view/KoikoiSceneWorld.h"

#include <filesystem>
#include <fstream>

#include "runtime/base/Clocks.h"
#include "runtime/display/MainWindow.h"
#include "runtime/image/CPNG.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/sound/DirectSoundDevice.h"
#include "runtime/stores/Parameters.h"

namespace koikoi_view_test {

namespace {

// The archive numbers the folders stand for, in the order of the folders.
constexpr int kFolderCount = KoikoiSceneWorld::kFolderCount;
// The same index ties a number, a folder name and a source together: archive 5 is at index 2, so
// it reads from "bgm".
constexpr int kArchives[kFolderCount] = {3, 4, 5, 6, 7};
constexpr const char* kFolders[kFolderCount] = {"st", "sys", "bgm", "voice", "se"};
// Borrowed from folders_. They sit at file scope because FolderLookup is a free function with no
// world to ask.
DataSource* folderSources[kFolderCount] = {};

DataSource* FolderLookup(int index) {
  for (int i = 0; i < kFolderCount; ++i) {
    if (kArchives[i] == index) return folderSources[i];
  }
  return nullptr;
}

// Lowest byte first: 22050 is 0x5622, so four bytes come out as 22 56 00 00. At most four bytes
// may be asked for, since a shift by 32 or more is undefined.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

KoikoiSceneWorld::KoikoiSceneWorld(uint32_t seed) : random_(seed) {
  log_.Start();
  for (int i = 0; i < kFolderCount; ++i) {
    std::filesystem::create_directories(dir_.File(kFolders[i]));
    folders_[i] = std::make_unique<FileStream>(dir_.File(kFolders[i]).c_str());
    folderSources[i] = folders_[i].get();
  }
  // The earlier lookup and random source are kept so that the destructor can put them back for
  // whatever runs next.
  previousLookup_ = archiveLookup;
  archiveLookup = FolderLookup;
  previousRandom_ = ReplaceProgramRandom(&random_);

  platform_ = &platform::InstallHeadless(dir_.Path());
  auto sound = std::make_unique<platform::HeadlessSoundOutput>();
  // The raw pointer is taken before the move, which leaves the unique_ptr empty and hands
  // ownership to the platform.
  sound_ = sound.get();
  platform_->sound = std::move(sound);
  mainWindow = platform_->window.get();
  soundDevice = new DirectSoundDevice;
  soundDevice->Create(nullptr);
  vorbisPlayerManager = new CVorbisPlayerManager;
  vorbisPlayerManager->SetArchiveLookup(FolderLookup);
  settings_ = std::make_unique<quillmoFDParameters>(dir_.Path());
  parameters = settings_.get();
  story_ = std::make_unique<VariableStore>();
  storyVariables = story_.get();
  dirty_ = std::make_unique<DirtyRectList>();
  layers_ = std::make_unique<LayerList>();
  layers_->SetDirtyRectList(dirty_.get());
  layerList = layers_.get();
  timer_ = std::make_unique<CMultimediaTimer>(10, false);
}

KoikoiSceneWorld::~KoikoiSceneWorld() {
  // The driver is reset first, while the layers, stores and sound it may still use are in place.
  ResetSceneDriver();
  timer_.reset();
  // Each global is cleared before its object is destroyed, so it never points at a dead one.
  layerList = nullptr;
  layers_.reset();
  dirty_.reset();
  storyVariables = nullptr;
  story_.reset();
  parameters = nullptr;
  settings_.reset();
  vorbisPlayerManager->StopAll();
  delete vorbisPlayerManager;
  vorbisPlayerManager = nullptr;
  delete soundDevice;
  soundDevice = nullptr;
  mainWindow = nullptr;
  platform::Uninstall();
  ReplaceProgramRandom(previousRandom_);
  archiveLookup = previousLookup_;
  // folders_ is destroyed only after this body ends, so the borrowed pointers are cleared while
  // their streams still exist.
  for (DataSource*& source : folderSources) source = nullptr;
  log_.Stop();
}

void KoikoiSceneWorld::WritePicture(const std::string& name, const CImage& picture) const {
  picture.SavePNG(dir_.File("sys/" + name));
}

void KoikoiSceneWorld::WriteStanding(const std::string& name, const CImage& picture) const {
  picture.SavePNG(dir_.File("st/" + name));
}

void KoikoiSceneWorld::WriteFile(const std::string& folder, const std::string& name,
                                 const std::vector<uint8_t>& bytes) const {
  std::ofstream out(dir_.File(folder + "/" + name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes a mono 16-bit WAV at 22050 frames a second. For 100 ms that is 2205 frames, or 4410 data
// bytes. The product is 32-bit, so ms must not be negative or exceed about 194 seconds.
void KoikoiSceneWorld::WriteClip(const std::string& name, int ms) const {
  const uint32_t frames = 22050u * static_cast<uint32_t>(ms) / 1000u;
  std::vector<uint8_t> wave;
  auto text = [&](const char* s) { wave.insert(wave.end(), s, s + 4); };
  text("RIFF");
  // The size leaves out the first eight bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36.
  PutLE(wave, 36 + frames * 2, 4);
  text("WAVE");
  text("fmt ");
  PutLE(wave, 16, 4);
  PutLE(wave, 1, 2);
  PutLE(wave, 1, 2);
  PutLE(wave, 22050, 4);
  PutLE(wave, 44100, 4);
  PutLE(wave, 2, 2);
  PutLE(wave, 16, 2);
  text("data");
  PutLE(wave, frames * 2, 4);
  // A square wave, 25 frames low and 25 high, which gives 22050 / 50 = 441 Hz. As signed samples
  // the two values are -8192 and 8192.
  for (uint32_t i = 0; i < frames; ++i) PutLE(wave, (i / 25) % 2 ? 0x2000 : 0xE000, 2);
  std::ofstream out(dir_.File("se/" + name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
}

void KoikoiSceneWorld::WriteMusic() const {
  // One recording stands in under all five names, so the pieces differ by name but not by sound.
  const std::string loop = std::string(QUILLMO_SOURCE_DIR) + "/tests/menus/fixtures/BGM_23.ogg";
  for (const char* name : {"hana001.ogg", "hana002.ogg", "hana003.ogg", "hana004.ogg", "hana004l.ogg"}) {
    std::filesystem::copy_file(loop, dir_.File(std::string("bgm/") + name),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// A tick is 10 ms, so Advance(5) moves the timer by 50 ms.
void KoikoiSceneWorld::Advance(uint32_t ticks) { timer_->Advance(ticks * 10); }

void KoikoiSceneWorld::Click(SceneKoikoi& scene, int x, int y) {
  scene.OnMouseAction(x, y, 1, false);
  scene.OnMouseAction(x, y, 0, false);
}

std::unique_ptr<CImage> KoikoiSceneWorld::Compose() {
  auto frame = std::make_unique<CImage>(800, 600, 32);
  frame->Clear();
  layers_->DrawLayers(frame.get(), true);
  return frame;
}

}  // namespace koikoi_view_test
