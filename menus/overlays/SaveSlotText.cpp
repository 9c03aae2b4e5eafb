/*
 * Readies Shift-JIS text for a save slot: one pass swaps or drops the bytes the text drawer would
 * misread, and a search by halves cuts a string to the room that the caller's fits measures.
 */
#include "menus/overlays/SaveSlotText.h"

#include <cstdint>
#include <vector>

#include "platform/SjisText.h"

std::string PlainSlotText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (platform::IsSjisLeadByte(b)) {
      if (i + 1 >= text.size()) break;
      // A trail byte may be 0x5C, 0x7B or 0x7D, so a pair is copied whole, past the tests below.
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

std::string CutToFit(const std::string& text, const std::function<bool(const std::string&)>& fits) {
  if (fits(text)) return text;
  static const std::string kEllipsis = "\x81\x63";  // …
  // Where each whole character ends.
  std::vector<size_t> ends;
  for (size_t i = 0; i < text.size();) {
    i += platform::IsSjisLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    ends.push_back(i);
  }
  // The most characters k (fewer than all) whose head fits with the ellipsis.
  size_t low = 0, high = ends.empty() ? 0 : ends.size() - 1;
  while (low < high) {
    // Rounded up so that k exceeds low: with low 0 and high 1 it is 1, and the range shrinks
    // either way.
    const size_t k = (low + high + 1) / 2;
    if (fits(text.substr(0, ends[k - 1]) + kEllipsis))
      low = k;
    else
      high = k - 1;
  }
  return (low == 0 ? std::string() : text.substr(0, ends[low - 1])) + kEllipsis;
}
