// Shared by the engine tests that run a story on screen: the script archive
// of ScriptArchiveTest, plus a layer list with its GUI manager, synthetic
// glyphs, a settings object, a headless main window and a manual 10 ms
// timer. SetUp points the program-wide pointers at them and zeroes the
// story's clocks; TearDown points them back. A fixture tunes `settings`
// after SetUp.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessWindow.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/MainWindow.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "tests/runtime/text/SyntheticGlyphSource.h"
#include "tests/story/StoryFixture.h"
#include "tests/story/message/PanelFixture.h"

class EngineScreenTest : public ScriptArchiveTest {
 protected:
  // settingsFolder: where the settings file lives; the archive's folder when empty.
  void SetUpScreen(const std::string& settingsFolder = "") {
    list.SetDirtyRectList(&dirty);
    savedList_ = layerList;
    layerList = &list;
    gui.SetLayerList(&list);
    settings = std::make_unique<quillmoFDParameters>(settingsFolder.empty() ? dir.Path() : settingsFolder);
    parameters = settings.get();
    savedWindow_ = mainWindow;
    mainWindow = &window;
    for (Clock* c : {&waitCounter, &scriptTimer, &typingCounter, &autoTimer}) SetClock(*c, 0);
  }
  void TearDownScreen() {
    mainWindow = savedWindow_;
    parameters = nullptr;
    layerList = savedList_;
  }
  // The message panel's pictures as archive 4.
  void PutPanelPictures() {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const PazWriterEntry& entry : panel_fixture::PanelPictures(dir.File("scratch.png")))
      files[entry.name] = entry.data;
    Entries(4, ArchiveName(4), files);
  }
  // One pass, then one tick.
  template <class Engine>
  bool Pass(Engine& e) {
    const bool goOn = e.Exec(-1);
    timer.Advance(10);
    return goOn;
  }
  // Passes until the engine is in state, at most limit; the passes taken,
  // -1 where the engine stopped, -2 where it never got there.
  template <class Engine>
  int RunTo(Engine& e, int state, int limit = 400) {
    for (int n = 0; n < limit; ++n) {
      if (e.GetState() == state) return n;
      if (!Pass(e)) return -1;
    }
    return -2;
  }

  SyntheticGlyphs glyphs;
  DirtyRectList dirty;
  LayerList list;
  GUIManager gui;
  std::unique_ptr<quillmoFDParameters> settings;
  platform::HeadlessWindow window{[] { return uint64_t{0}; }};
  CMultimediaTimer timer{10, false};
  VariableStore global, local;

 private:
  LayerList* savedList_ = nullptr;
  platform::Window* savedWindow_ = nullptr;
};
