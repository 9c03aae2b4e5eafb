// Folders that stand for the standing-picture (3, "st") and voice (6)
// archives next to a menu world's: while alive, those two archive numbers
// come from here for the pictures and the sound players, the music (5) from
// the folder given, every other number from the lookup in force before.
// Voices are short Ogg tones, mono at 44100 Hz, encoded on the spot.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/image/CImage.h"
#include "runtime/image/CPNG.h"
#include "runtime/io/FileStream.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "tests/support/SoundTestSupport.h"
#include "tests/support/TempDir.h"

namespace menus_test {

class OpponentFolders {
 public:
  explicit OpponentFolders(const std::string& musicFolder) {
    std::filesystem::create_directories(dir_.File("st"));
    std::filesystem::create_directories(dir_.File("voice"));
    st_ = std::make_unique<FileStream>(dir_.File("st").c_str());
    voice_ = std::make_unique<FileStream>(dir_.File("voice").c_str());
    music_ = std::make_unique<FileStream>(musicFolder.c_str());
    current_ = this;
    previous_ = archiveLookup;
    archiveLookup = Lookup;
    if (vorbisPlayerManager != nullptr) vorbisPlayerManager->SetArchiveLookup(Lookup);
  }
  ~OpponentFolders() {
    if (vorbisPlayerManager != nullptr) {
      vorbisPlayerManager->StopAll();
      vorbisPlayerManager->SetArchiveLookup(MusicOnly);
    }
    archiveLookup = previous_;
    current_ = nullptr;
  }
  OpponentFolders(const OpponentFolders&) = delete;
  OpponentFolders& operator=(const OpponentFolders&) = delete;

  // An opaque picture of one colour in the "st" archive.
  void WriteStanding(const std::string& name, int width, int height, COLORREF colour) const {
    CImage picture(width, height, 32);
    const RECT all{0, 0, width, height};
    picture.FillRect(&all, colour, 255);
    picture.SavePNG(dir_.File("st/" + name));
  }
  // A tone of that length under a voice name (no extension, as voices are named).
  void WriteVoice(const std::string& name, double seconds) const {
    const std::vector<uint8_t> ogg =
        sound_test::EncodeOgg(44100, 1, sound_test::Tone(44100, 1, 440.0, 0.5, seconds));
    std::ofstream out(dir_.File("voice/" + name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
  }

 private:
  static DataSource* Lookup(int index) {
    if (current_ == nullptr) return nullptr;
    if (index == 3) return current_->st_.get();
    if (index == 6) return current_->voice_.get();
    if (index == 5) return current_->music_.get();
    return current_->previous_ != nullptr ? current_->previous_(index) : nullptr;
  }

  // What the world's players read before.
  static DataSource* MusicOnly(int index) { return index == 5 && current_ != nullptr ? current_->music_.get() : nullptr; }

  static inline OpponentFolders* current_ = nullptr;
  TempDir dir_;
  std::unique_ptr<FileStream> st_;
  std::unique_ptr<FileStream> voice_;
  std::unique_ptr<FileStream> music_;
  DataSource* (*previous_)(int) = nullptr;
};

}  // namespace menus_test
