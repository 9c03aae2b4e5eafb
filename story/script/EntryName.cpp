#include "story/script/EntryName.h"

#include "platform/SjisText.h"

bool IsArchiveEntryName(const std::string& name) {
  if (name.empty() || name.size() > kMaxEntryNameBytes) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // The trail byte of a double-byte character may be 0x5C; it is no separator.
    if (platform::IsSjisLeadByte(c) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\' || c == 0) return false;
    if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') return false;
  }
  return true;
}
