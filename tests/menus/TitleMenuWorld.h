// The program objects the menus meet, made headless around a folder of small
// pictures: a display list, the effect layer, settings, a sound device with
// the player manager, the global variables, the start-script name and a
// captured debug log. The title menu's pictures are written at construction;
// other scenes' pictures go into SystemFolder() before the scene is made.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessSoundOutput.h"
#include "runtime/image/CImage.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/io/FileStream.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "tests/support/DebugLines.h"
#include "tests/support/TempDir.h"

namespace menus_test {

// Colour of button i's picture in the fixture (COLORREF).
COLORREF ButtonColour(int i);

class TitleMenuWorld {
 public:
  // Writes the fixture pictures; `skip` names a picture left out.
  explicit TitleMenuWorld(const std::string& skip = "");
  // Reads the demo game's archives from `programDirectory` instead; check Opened().
  struct FromArchives {
    std::string programDirectory;
  };
  explicit TitleMenuWorld(const FromArchives& archives);
  bool Opened() const { return opened_; }
  ~TitleMenuWorld();

  platform::HeadlessPlatform& Platform() { return *platform_; }
  platform::HeadlessSoundOutput& Sound() { return *sound_; }
  quillmoFDParameters& Settings() { return *settings_; }
  // The program and save folder ("sysparams.txt" is here), with a trailing '/'.
  std::string Directory() const { return dir_.Path(); }
  // The folder that stands for the system archive (fixture worlds only).
  std::string SystemFolder() const { return dir_.File("sys"); }
  // The global variables, kept in memory only.
  VariableStore& Globals() { return *globals_; }
  std::vector<std::string> Log() const { return log_.Lines(); }
  // The log lines since the last call.
  std::vector<std::string> TakeLog() { return log_.Take(); }

 private:
  TempDir dir_;
  std::unique_ptr<FileStream> system_;
  std::unique_ptr<FileStream> music_;
  platform::HeadlessPlatform* platform_ = nullptr;
  platform::HeadlessSoundOutput* sound_ = nullptr;
  std::unique_ptr<quillmoFDParameters> settings_;
  std::unique_ptr<DirtyRectList> dirty_;
  std::unique_ptr<VariableStore> globals_;
  void MakeProgramObjects();
  DebugLines log_;
  bool opened_ = true;
  bool archives_ = false;
};

}  // namespace menus_test
