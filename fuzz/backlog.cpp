// Reads arbitrary bytes as the backlog block of a save file (its lines after
// inflation) and saves what was read again. The caps must hold and a saved
// block must read back; the same bytes packed into a save file and read
// whole must load the same; a backlog that loads is then browsed on a
// headless engine, its entries drawn through the panel.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzArchives.h"
#include "fuzz/FuzzBacklogBrowse.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzSystemPictures.h"
#include "runtime/archive/PazWriter.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/LayerList.h"
#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/stores/ScriptSave.h"
#include "story/engine/Backlog.h"
#include "story/script/ScriptEngineContext.h"
#include "tests/support/LineScriptLoad.h"
#include "tests/support/LineScriptSave.h"

namespace {

// Lines of a byte string, ended as the save stream ends them.
class BytesReader : public ScriptLoad {
 public:
  BytesReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ReadLineView(std::string_view& line) override {
    const char* const start = reinterpret_cast<const char*>(data_) + at_;
    size_t length = 0;
    while (at_ < size_) {
      const char c = static_cast<char>(data_[at_++]);
      if (c == '\n' || c == '\r' || c == '\0') break;
      if (length == kMaxLineBytes) {
        line = std::string_view(start, length);
        return false;
      }
      ++length;
    }
    line = std::string_view(start, length);
    // The last line counts only with its end, as the save stream gives it.
    return length < static_cast<size_t>(reinterpret_cast<const char*>(data_) + at_ - start);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A story waiting at a click in the panel whose mode the first byte of the
// input chooses, with the backlog put in its place.
void Browse(Backlog& loaded, uint8_t choice) {
  static CMultimediaTimer* timer = [] {
    fuzz_files::PrepareArchives();
    std::string error;
    std::vector<PazWriterEntry> scripts;
    for (const char* mode : {"1", "2", "3"}) {
      const std::string story = std::string(".panel ") + mode + " 255\n.message 1 * * 言葉\n.end\n";
      scripts.push_back({std::string("panel") + mode + ".sc", std::vector<uint8_t>(story.begin(), story.end())});
    }
    const std::string scr = fuzz_files::Directory() + ArchiveName(ArchiveId::kScripts);
    const std::string sys = fuzz_files::Directory() + ArchiveName(ArchiveId::kSystem);
    GetArchive(ArchiveId::kScripts)->Close();
    GetArchive(ArchiveId::kSystem)->Close();
    if (!WritePazPart(scr + ".paz", scripts, PazWriterOptions{}, &error) ||
        !GetArchive(ArchiveId::kScripts)->Open(scr.c_str()))
      std::abort();
    if (!WritePazPart(sys + ".paz", fuzz_files::SystemPictureEntries(), PazWriterOptions{}, &error) ||
        !GetArchive(ArchiveId::kSystem)->Open(sys.c_str()))
      std::abort();
    fuzz_files::KeepPicturesDecoded();
    static DirtyRectList dirty;
    static LayerList list;
    list.SetDirtyRectList(&dirty);
    layerList = &list;
    return new CMultimediaTimer(10, false);
  }();
  VariableStore global, local;
  ScriptEngine engine(&global, &local, nullptr, nullptr, false);
  const std::string script = "panel" + std::to_string(1 + choice % 3) + ".sc";
  if (!engine.LoadScript(script.c_str())) std::abort();
  for (int n = 0; n < 50 && engine.GetState() != SEST_WAITCLICK; ++n) {
    engine.Exec(-1);
    timer->Advance(10);
  }
  engine.GetBacklog().SwapEntries(loaded);
  fuzz_files::BrowseBacklog(engine, *timer, nullptr, 0);
  engine.GetBacklog().SwapEntries(loaded);
}

// All an entry shows and plays.
std::vector<std::string> Face(const BacklogEntry& e) {
  std::vector<std::string> f{std::to_string(e.GetNumber()), e.IsNovelMode() ? "page" : "ordinary",
                             std::to_string(e.GetRowCount()), std::string(e.GetVoice()),
                             std::string(e.GetSpeaker()),std::string(e.GetText())};
  for (int32_t row = -1; row <= e.GetRowCount(); ++row)
    f.push_back(e.GetRowVoice(row) + "|" + e.GetRowSpeaker(row) + "|" + e.GetRowText(row) + "|" +
                std::to_string(e.GetRowPosition(row)));
  if (const BacklogEntryContext* c = e.GetContext()) c->Serialize(f);
  return f;
}

// The same bytes as the body of a save file, read whole as the program's
// own saves are, the load splitting the body itself: the same answer and
// the same entries as line by line.
void ExpectSameFromFile(const uint8_t* data, size_t size, bool loaded, const Backlog& lines) {
  const std::string path = fuzz_files::Directory() + "backlog.sav";
  ScriptSave save;
  if (!save.Open(path, "id", "comment") ||
      !save.WriteLines(std::string_view(reinterpret_cast<const char*>(data), size)) || !save.Close())
    std::abort();
  ScriptLoad whole;
  std::string id;
  if (!whole.Open(path, id)) std::abort();
  // A save of no bytes writes no stream to read whole.
  if (!whole.KeepsLinesUntilClose() && size != 0) std::abort();
  Backlog fromFile;
  if (fromFile.Load(whole) != loaded || fromFile.Count() != lines.Count()) std::abort();
  for (int32_t i = 0; i < lines.Count(); ++i)
    if (Face(*fromFile.Entry(i)) != Face(*lines.Entry(i))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BytesReader reader(data, size);
  Backlog backlog;
  const bool loaded = backlog.Load(reader);
  if (backlog.Count() > Backlog::kMaxLoadedEntries) std::abort();
  for (int32_t i = 0; i < backlog.Count(); ++i) {
    const BacklogEntry* e = backlog.Entry(i);
    if (e == nullptr) std::abort();
    e->GetRowText(e->GetRowCount());
    e->GetRowPosition(-1);
  }
  ExpectSameFromFile(data, size, loaded, backlog);
  if (!loaded) return 0;
  LineScriptSave writer;
  if (!backlog.Save(writer, -1)) std::abort();
  // A page can grow past the cap only by merging blocks of one number; any
  // other saved block reads back.
  bool capped = false;
  for (int32_t i = 0; i < backlog.Count(); ++i) capped |= backlog.Entry(i)->GetRowCount() > Backlog::kMaxLoadedRows;
  LineScriptLoad again(writer.lines);
  Backlog copy;
  if (!copy.Load(again) && !capped) std::abort();
  Browse(backlog, size > 0 ? data[0] : 0);
  return 0;
}
