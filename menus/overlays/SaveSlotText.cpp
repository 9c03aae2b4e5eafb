#include "menus/overlays/SaveSlotText.h"

#include <cstdint>

#include "platform/SjisText.h"

std::string PlainSlotText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (platform::IsSjisLeadByte(b)) {
      if (i + 1 >= text.size()) break;
      out += text[i];
      out += text[++i];
    } else if (b == '\\') {
      out += "\x81\x5F";  // ＼
    } else if (b == '#') {
      out += "\x81\x94";  // ＃
    } else if (b == '{') {
      out += "\x81\x6F";  // ｛
    } else if (b == '}') {
      out += "\x81\x70";  // ｝
    } else if (b >= 0x20) {
      out += text[i];
    }
  }
  return out;
}
