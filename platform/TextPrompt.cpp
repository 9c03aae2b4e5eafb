/*
 * Edits a Shift-JIS line without splitting a double-byte character. Both functions walk the text
 * from its front to find where characters start, because a trail byte seen alone can look like a
 * single-byte character.
 */
#include "platform/TextPrompt.h"

#include <vector>

#include "platform/SjisText.h"

namespace platform {
namespace {

// Start offsets of the whole characters of a Shift-JIS text.
std::vector<size_t> CharacterStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    // A lead byte at the very end counts as one byte, so the walk does not step past the text.
    i += IsSjisLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return starts;
}

}  // namespace

bool AppendWithinBytes(std::string& line, const std::string& text, size_t maxBytes) {
  const std::vector<size_t> starts = CharacterStarts(text);
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
    if (line.size() + (end - starts[k]) > maxBytes) return false;
    line.append(text, starts[k], end - starts[k]);
  }
  return true;
}

void RemoveLastCharacter(std::string& line) {
  const std::vector<size_t> starts = CharacterStarts(line);
  if (!starts.empty()) line.resize(starts.back());
}

}  // namespace platform
