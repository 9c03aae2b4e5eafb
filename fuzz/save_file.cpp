// Loads arbitrary bytes as a save file into a running story on a headless
// engine: the header, the variables with the context's keys, and the
// backlog. A refused load must leave the running story exactly as it was; an
// accepted one leaves no context key among the variables and a position
// inside the loaded script; its backlog is opened and browsed, and the story
// then runs on for a while.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzArchives.h"
#include "fuzz/FuzzBacklogBrowse.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzSystemPictures.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/Backlog.h"
#include "story/engine/ScriptEngine.h"

namespace {

const char kId[] = "Zavell/EMBERWICKLANTERN 1.00";

// Scripts under the names the demo story's saves carry, and the two running
// ones: one with its window up, one with the panel hidden.
std::vector<PazWriterEntry> Scripts() {
  std::string messages;
  for (int n = 1; n <= 40; ++n) messages += ".message " + std::to_string(n) + " * * 言葉\n";
  messages += ".end\n";
  const std::string story = ".panel 1 255\n" + messages, hidden = ".panel 0 255\n" + messages;
  std::vector<PazWriterEntry> entries;
  for (const char* name : {"fd_a01.sc", "fd_a01b.sc", "fd_a02.sc", "a.sc", "window.sc"})
    entries.push_back({name, std::vector<uint8_t>(story.begin(), story.end())});
  entries.push_back({"running.sc", std::vector<uint8_t>(hidden.begin(), hidden.end())});
  return entries;
}

// The running story of an input. Its window is decoded and faded in afresh
// for each input, which took half an input's time, while the panel a load
// brings (the save's context, its backlog, the loaded script) is what is
// fuzzed here: one input in eight, by its length, finds the window up.
const char* RunningScript(size_t size) { return size % 8 == 0 ? "window.sc" : "running.sc"; }

std::vector<std::string> BacklogLines(ScriptEngine& e) {
  std::vector<std::string> lines;
  for (int i = 0; i < e.GetBacklog().Count(); ++i) e.GetBacklog().Entry(i)->Serialize(lines);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    // The panel's, the backlog's and the choices' pictures as the story has them.
    fuzz_files::PrepareSystemPictures();
    std::string error;
    if (!WritePazPart(fuzz_files::Directory() + "scr.paz", Scripts(), PazWriterOptions{}, &error)) std::abort();
    if (!GetArchive(ArchiveId::kScripts)->Open((fuzz_files::Directory() + "scr").c_str())) std::abort();
    static DirtyRectList dirty;
    static LayerList list;
    list.SetDirtyRectList(&dirty);
    layerList = &list;
    return true;
  }();
  (void)ready;
  static CMultimediaTimer timer(10, false);
  const std::string path = fuzz_files::Put("input.sav", data, size);
  if (path.empty()) return 0;

  VariableStore global, local;
  global.SetFile(fuzz_files::Directory(), "global.txt");  // written as the engine ends
  storyVariables = &local;
  ScriptEngine engine(&global, &local, nullptr, nullptr, false);
  if (!engine.LoadScript(RunningScript(size))) std::abort();
  for (int pass = 0; pass < 4; ++pass) engine.Exec(-1);
  local.Insert("Game", "kept");
  const ScriptEngineContext alone;
  engine.GetBacklog().Add("v", "s", "t", 1, 0, &alone);

  const auto variables = local.Entries();
  const int pointer = engine.GetPointer(), state = engine.GetState();
  const ScriptPool* pool = engine.GetPool();
  const std::vector<std::string> backlog = BacklogLines(engine);
  if (!engine.LoadGame(path, kId)) {
    if (local.Entries() != variables || engine.GetPointer() != pointer || engine.GetState() != state ||
        engine.GetPool() != pool || BacklogLines(engine) != backlog)
      std::abort();
  } else {
    for (const auto& [name, value] : local.Entries())
      if (!name.empty() && name[0] == '!') std::abort();
    if (engine.GetPool() == nullptr || engine.GetPointer() < 0 ||
        engine.GetPointer() > engine.GetPool()->CommandCount())
      std::abort();
    fuzz_files::BrowseBacklog(engine, timer, nullptr, 0);
    for (int pass = 0; pass < 200 && engine.Exec(-1); ++pass) timer.Advance(200);
  }
  storyVariables = nullptr;
  return 0;
}
