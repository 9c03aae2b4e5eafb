// A one-line text prompt, modal, drawn over the program's own frame: a label,
// an edit line with the input method switched on (its composition shown at
// the edit line), OK and Cancel. Enter is OK; Escape or closing the window is
// Cancel. The text given to start with is selected, so typing replaces it
// (platform/PromptLine.h); Ctrl+A selects all, Backspace takes back the
// selection or one character. Texts are Shift-JIS; the answer
// holds at most maxBytes bytes and never half a double-byte character. While
// it is open no input reaches the program: the caller's handler simply waits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The picture the prompt is drawn over: the last presented frame, 32-bit BGRA
// rows of pitch bytes. Only read, and only while the prompt is open.
struct PromptBackdrop {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

class TextPrompt {
 public:
  virtual ~TextPrompt() = default;
  // The text typed when OK is chosen, nothing when cancelled. backdrop may be null.
  virtual std::optional<std::string> Ask(const std::string& label, const std::string& initial, size_t maxBytes,
                                         const PromptBackdrop* backdrop) = 0;
};

// Appends whole characters of text to line while line stays within maxBytes;
// false when a character did not fit (it and the rest are dropped).
bool AppendWithinBytes(std::string& line, const std::string& text, size_t maxBytes);
// Removes the last whole Shift-JIS character of line.
void RemoveLastCharacter(std::string& line);

}  // namespace platform
