// The head of a ".sav" file as the save screen shows it: the save id up to a
// NUL byte, the comment up to a NUL byte (Shift-JIS), then the route as a
// 32-bit little-endian integer. The reader never takes more than the caps
// below from a file, so a foreign or damaged file cannot pull in more; a
// head that breaks the layout or the caps reads as damaged.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct SaveSlotHeader {
  static constexpr size_t kMaxIdBytes = 64;
  static constexpr size_t kMaxCommentBytes = 99;
  // The most a reader takes from a file: both texts with their NULs and the route.
  static constexpr size_t kMaxHeadBytes = kMaxIdBytes + 1 + kMaxCommentBytes + 1 + 4;

  std::string id;
  // Empty when the head is damaged.
  std::string comment;
  int32_t route = 0;
  bool damaged = true;
};

// Reads the head from the first bytes of a file (any size; only the first
// kMaxHeadBytes matter).
SaveSlotHeader ParseSaveSlotHeader(const uint8_t* data, size_t size);
// Reads the head of a file; false when the file does not open.
bool ReadSaveSlotHeader(const std::string& path, SaveSlotHeader& out);
// The same from a file already open at its start.
class FileReader;
void ReadSaveSlotHeader(FileReader& file, SaveSlotHeader& out);
