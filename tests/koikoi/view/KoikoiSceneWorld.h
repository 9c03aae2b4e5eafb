// The program objects a card-game scene meets, made headless: a display list
// with its dirty list and a frame to compose into, settings, the story's
// variables, a sound device with the music players, a manual timer, and
// folders that stand for the face (3), picture (4), music (5), voice (6) and
// sound (7) archives.
// The folders start empty (every picture and sound missing); a test writes
// what it needs before it makes the scene. The generator replays one seed
// whatever the scene seeds it with.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "koikoi/view/SceneKoikoi.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessSoundOutput.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/RandomGenerator.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CImage.h"
#include "runtime/io/FileStream.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "tests/support/DebugLines.h"
#include "tests/support/TempDir.h"

namespace koikoi_view_test {

// The program's generator on one fixed seed: the scene's seeding by the time
// is ignored, so a match replays.
class ReplayRandom final : public RandomSource {
 public:
  explicit ReplayRandom(uint32_t seed) { generator_.Seed(seed); }
  void Seed(uint32_t) override {}
  int Next() override { return generator_.Next(); }

 private:
  RandomGenerator generator_;
};

class KoikoiSceneWorld {
 public:
  static constexpr int kFolderCount = 5;

  explicit KoikoiSceneWorld(uint32_t seed = 1);
  ~KoikoiSceneWorld();
  KoikoiSceneWorld(const KoikoiSceneWorld&) = delete;
  KoikoiSceneWorld& operator=(const KoikoiSceneWorld&) = delete;

  platform::HeadlessPlatform& Platform() { return *platform_; }
  platform::HeadlessSoundOutput& Sound() { return *sound_; }
  quillmoFDParameters& Settings() { return *settings_; }
  VariableStore& Story() { return *story_; }
  LayerList& Layers() { return *layers_; }
  DirtyRectList& Dirty() { return *dirty_; }
  std::vector<std::string> TakeLog() { return log_.Take(); }
  // A whole line, without its newline.
  bool Logged(const std::string& line) const { return log_.Has(line + "\n", true); }

  // Folders of the archives: "st", "sys", "bgm", "voice", "se".
  std::string Folder(const std::string& name) const { return dir_.File(name); }
  void WritePicture(const std::string& name, const CImage& picture) const;
  // A picture of the "st" archive (faces), and any entry of a folder.
  void WriteStanding(const std::string& name, const CImage& picture) const;
  void WriteFile(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) const;
  // A short 16-bit mono WAVE clip of ms milliseconds.
  void WriteClip(const std::string& name, int ms) const;
  // The small Ogg loop of the menu tests under the opponents' music names.
  void WriteMusic() const;

  // Advances the program's clocks by ticks of 10 ms.
  void Advance(uint32_t ticks);
  // Presses and releases the left button at a frame point.
  void Click(SceneKoikoi& scene, int x, int y);
  // The display list composed into an 800 x 600 frame.
  std::unique_ptr<CImage> Compose();

 private:
  TempDir dir_;
  DebugLines log_;
  ReplayRandom random_;
  RandomSource* previousRandom_ = nullptr;
  std::unique_ptr<FileStream> folders_[kFolderCount];
  platform::HeadlessPlatform* platform_ = nullptr;
  platform::HeadlessSoundOutput* sound_ = nullptr;
  std::unique_ptr<quillmoFDParameters> settings_;
  std::unique_ptr<VariableStore> story_;
  std::unique_ptr<DirtyRectList> dirty_;
  std::unique_ptr<LayerList> layers_;
  std::unique_ptr<CMultimediaTimer> timer_;
  DataSource* (*previousLookup_)(int) = nullptr;
};

}  // namespace koikoi_view_test
