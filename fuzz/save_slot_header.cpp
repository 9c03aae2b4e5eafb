// Reads arbitrary bytes as the head of a ".sav" slot: the reader never looks
// past its caps, a head it accepts keeps within them, and the file form reads
// what the byte form reads.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzFiles.h"
#include "menus/overlays/SaveSlotHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SaveSlotHeader h = ParseSaveSlotHeader(data, size);
  if (h.id.size() > SaveSlotHeader::kMaxIdBytes || h.comment.size() > SaveSlotHeader::kMaxCommentBytes) std::abort();
  if (!h.damaged) {
    // The texts are what the bytes held, each closed by a NUL, then the route.
    const size_t head = h.id.size() + 1 + h.comment.size() + 1 + 4;
    if (head > size || data[h.id.size()] != 0 || data[h.id.size() + 1 + h.comment.size()] != 0) std::abort();
    if (std::memchr(h.id.data(), 0, h.id.size()) != nullptr) std::abort();
  } else if (!h.comment.empty() || h.route != 0) {
    std::abort();
  }
  // Bytes past the caps never change the answer.
  const size_t cut = size < SaveSlotHeader::kMaxHeadBytes ? size : SaveSlotHeader::kMaxHeadBytes;
  const SaveSlotHeader front = ParseSaveSlotHeader(data, cut);
  if (front.damaged != h.damaged || front.comment != h.comment || front.route != h.route) std::abort();
  const std::string path = fuzz_files::Put("slot.sav", data, size);
  if (path.empty()) return 0;
  SaveSlotHeader read;
  if (!ReadSaveSlotHeader(path, read)) std::abort();
  if (read.damaged != h.damaged || read.comment != h.comment || read.route != h.route || read.id != h.id) std::abort();
  return 0;
}
