// The edit line of the text prompt: Shift-JIS text of at most maxBytes bytes,
// never half a double-byte character, with the caret at its end and the whole
// text selected or not. As desktop text fields do, a text given to start
// with is selected, so that typing replaces it; Ctrl+A selects all again.
// Plain data, main thread.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

class PromptLine {
 public:
  PromptLine(const std::string& initial, size_t maxBytes);

  // Typed or pasted text: replaces a selection, else goes on at the end.
  void Type(const std::string& text);
  // Takes back the selection, else the last character.
  void Backspace();
  void SelectAll();
  // The caret keys: the selection goes, the text stays.
  void Deselect() { selected_ = false; }
  // The input method starts composing: a selection gives way to it.
  void StartComposing();

  const std::string& Text() const { return text_; }
  bool Selected() const { return selected_; }

 private:
  std::string text_;
  size_t maxBytes_;
  bool selected_;
};

}  // namespace platform
