#include "menus/overlays/SaveSlotHeader.h"

#include "runtime/io/FileReader.h"

namespace {

// The text up to a NUL within cap bytes from at; false when there is no NUL there.
bool TakeText(const uint8_t* data, size_t size, size_t& at, size_t cap, std::string& out) {
  for (size_t i = at; i < size && i <= at + cap; ++i) {
    if (data[i] == 0) {
      out.assign(reinterpret_cast<const char*>(data + at), i - at);
      at = i + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

SaveSlotHeader ParseSaveSlotHeader(const uint8_t* data, size_t size) {
  SaveSlotHeader h;
  size_t at = 0;
  std::string id, comment;
  if (!TakeText(data, size, at, SaveSlotHeader::kMaxIdBytes, id)) return h;
  h.id = id;
  if (!TakeText(data, size, at, SaveSlotHeader::kMaxCommentBytes, comment)) return h;
  if (size - at < 4) return h;
  h.route = static_cast<int32_t>(static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
                                 static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24);
  h.comment = comment;
  h.damaged = false;
  return h;
}

bool ReadSaveSlotHeader(const std::string& path, SaveSlotHeader& out) {
  FileReader file;
  if (!file.Open(path)) return false;
  ReadSaveSlotHeader(file, out);
  return true;
}

void ReadSaveSlotHeader(FileReader& file, SaveSlotHeader& out) {
  uint8_t head[SaveSlotHeader::kMaxHeadBytes];
  // A head shorter than the cap is the whole file the open found: one read,
  // without a second to find the end.
  const uint64_t opened = file.OpenedSize();
  const uint32_t want = opened != 0 && opened < sizeof head ? static_cast<uint32_t>(opened) : sizeof head;
  const int32_t n = file.Read(head, want);
  out = ParseSaveSlotHeader(head, n > 0 ? static_cast<size_t>(n) : 0);
}
