/*
 * Edits the line by whole-text steps: a selection covers everything, so replacing or deleting it
 * is a clear.
 */
#include "platform/PromptLine.h"

#include "platform/TextPrompt.h"

namespace platform {

PromptLine::PromptLine(const std::string& initial, size_t maxBytes) : maxBytes_(maxBytes) {
  AppendWithinBytes(text_, initial, maxBytes_);
  selected_ = !text_.empty();
}

void PromptLine::Type(const std::string& text) {
  // Returning here keeps the selection, which an empty text would otherwise delete.
  if (text.empty()) return;
  if (selected_) text_.clear();
  selected_ = false;
  AppendWithinBytes(text_, text, maxBytes_);
}

void PromptLine::Backspace() {
  if (selected_) {
    text_.clear();
    selected_ = false;
    return;
  }
  RemoveLastCharacter(text_);
}

// An empty text never counts as selected.
void PromptLine::SelectAll() { selected_ = !text_.empty(); }

void PromptLine::StartComposing() {
  if (selected_) text_.clear();
  selected_ = false;
}

}  // namespace platform
