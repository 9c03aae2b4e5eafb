// Shared pieces of the picture tests: archives packed from pictures made in
// the test, animation files built byte by byte, the display list as the
// program sets it up, a settings file, and an engine stand-in.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/archive/ArchiveKeys.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/image/CImage.h"
#include "runtime/sound/SoundLevelMeter.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "story/stage/ScriptEngineQuery.h"
#include "tests/support/FixtureCache.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestArchives.h"

namespace stage_test {

inline uint64_t Hash(const CImage& image) {
  uint64_t h = 1469598103934665603ull;
  const uint8_t* p = image.Bits();
  for (uint32_t i = 0; p && i < image.Size(); ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

inline bool SamePixels(const CImage& a, const CImage& b) {
  return a.IsValid() && b.IsValid() && a.Size() == b.Size() && std::memcmp(a.Bits(), b.Bits(), a.Size()) == 0;
}

// A 32-bit picture whose pixels follow the seed; alpha as given, or varied.
inline void Paint(CImage& image, int width, int height, uint32_t seed, int alpha = 255) {
  image.Create(width, height, 32);
  uint32_t* p = reinterpret_cast<uint32_t*>(image.Bits());
  for (int i = 0; i < width * height; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const uint32_t a = alpha >= 0 ? uint32_t(alpha) : (i % 3 == 0 ? 0u : i % 3 == 1 ? 255u : (seed >> 8) & 0xFF);
    p[i] = (seed >> 8 & 0x00FFFFFFu) | (a << 24);
  }
}

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Little-endian animation files.
class AniBuilder {
 public:
  explicit AniBuilder(uint16_t patterns, uint16_t version = 0x0100) {
    U16(version);
    U16(patterns);
    U16(0);
    U16(0);
  }
  AniBuilder& Layer(const std::string& name, const CImage& picture, int offsetX, int offsetY) {
    Name(name);
    U16(uint16_t(picture.Width()));
    U16(uint16_t(picture.Height()));
    U16(uint16_t(picture.BitsPerPixel()));
    U16(uint16_t(offsetX));
    U16(uint16_t(offsetY));
    bytes.insert(bytes.end(), picture.Bits(), picture.Bits() + picture.Size());
    return *this;
  }
  AniBuilder& Name(const std::string& name) {
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return *this;
  }
  AniBuilder& U16(uint16_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
    return *this;
  }
  std::vector<uint8_t> bytes;
};

// The ten archives in a temporary program folder, each holding the same entries.
class Archives {
 public:
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) { entries_[name] = bytes; }
  // The PNG file is written once per build for the same pixels (see FixtureCache.h).
  void PutPicture(const std::string& name, const CImage& picture) {
    fixture_cache::Key key;
    key.Add(uint64_t(picture.Width())).Add(uint64_t(picture.Height())).Add(uint64_t(picture.BitsPerPixel()));
    key.Add(picture.Bits(), picture.Bits() ? picture.Size() : 0);
    bool saved = true;
    std::vector<uint8_t> bytes = fixture_cache::Bytes("picture.png", key, [&] {
      const std::string path = dir_.File("picture.png");
      saved = picture.SavePNG(path);
      return saved ? ReadAll(path) : std::vector<uint8_t>();
    });
    ASSERT_TRUE(saved);
    ASSERT_FALSE(bytes.empty());
    Put(name, bytes);
  }
  // The ten parts are packed and enciphered once per build for the same
  // entries and keys (see FixtureCache.h).
  void Open() {
    std::vector<PazWriterEntry> list;
    fixture_cache::Key key;
    for (const auto& [name, bytes] : entries_) {
      list.push_back({name, bytes});
      key.Add(name).Add(bytes);
    }
    for (int n = 0; n < kArchiveCount; ++n) {
      const PazWriterOptions o = OptionsFor(n);
      if (o.indexKey) key.Add(o.indexKey, size_t(o.keyLength));
      if (o.entryKey) key.Add(o.entryKey, size_t(o.keyLength));
      key.Add(uint64_t(o.keyLength)).Add(uint64_t(o.compress)).Add(uint64_t(o.substitute));
    }
    std::string error;
    const bool packed = fixture_cache::Files("archives", key, dir_.Path(), [&](const std::filesystem::path& folder) {
      for (int n = 0; n < kArchiveCount; ++n) {
        const PazWriterOptions o = OptionsFor(n);
        if (!WritePazPart((folder / (std::string(ArchiveName(n)) + ".paz")).string(), list, o, &error)) return false;
      }
      return true;
    });
    ASSERT_TRUE(packed) << error;
    CreateArchives(dir_.Path());
    ASSERT_TRUE(OpenArchives(dir_.Path()));
    opened_ = true;
  }
  ~Archives() {
    if (opened_) DestroyArchives();
  }
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
  std::map<std::string, std::vector<uint8_t>> entries_;
  bool opened_ = false;
};

// The settings object over a settings file with the given lines.
class Settings {
 public:
  explicit Settings(const std::string& lines) {
    std::ofstream(dir_.File("sysparams.txt")) << lines;
    object_ = std::make_unique<quillmoFDParameters>(dir_.Path());
    parameters = object_.get();
  }
  ~Settings() {
    parameters = nullptr;
    object_.reset();
  }

 private:
  TempDir dir_;
  std::unique_ptr<quillmoFDParameters> object_;
};

// The display list with its dirty rectangles, as the program wires it.
struct DisplayList {
  DisplayList() {
    list.SetDirtyRectList(&dirty);
    layerList = &list;
  }
  ~DisplayList() { layerList = nullptr; }
  DirtyRectList dirty;
  LayerList list;
};

class FakeEngine : public ScriptEngineQuery {
 public:
  bool GetFlag() const override { return flag; }
  SoundLevelMeter* GetVoiceLevel() override { return &meter; }
  const std::string* GetSpeakerKey() override { return &speaker; }
  void SetSpeakerKey(const std::string& name) override { speaker = name; }
  // Publishes a new level the way the decoder thread does.
  void Publish(int32_t level, bool updated = true) {
    meter.level.store(level);
    meter.updated.store(updated);
    meter.segments.fetch_add(1);
  }
  bool flag = false;
  SoundLevelMeter meter;
  std::string speaker;
};

}  // namespace stage_test
