// Reads arbitrary bytes as the backlog block of a save file (its lines after
// inflation) and saves what was read again. The caps must hold and a saved
// block must read back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/ScriptSave.h"
#include "story/engine/Backlog.h"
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
  return 0;
}
