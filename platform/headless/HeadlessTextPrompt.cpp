/*
 * Records the prompt, runs the hook, then answers from the front of the script, cut to the byte
 * limit.
 */
#include "platform/headless/HeadlessTextPrompt.h"

namespace platform {

std::optional<std::string> HeadlessTextPrompt::Ask(const std::string& label, const std::string& initial,
                                                   size_t maxBytes, const PromptBackdrop* backdrop) {
  shown.push_back({label, initial, maxBytes, backdrop != nullptr && backdrop->pixels != nullptr});
  if (onShow) onShow();
  if (answers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(answers.front());
  answers.pop_front();
  // An entry without a value cancels this one prompt and is used up; an empty string is an answer.
  if (!answer) return std::nullopt;
  // Typing stops at the limit, as the real prompt's does.
  std::string kept;
  AppendWithinBytes(kept, *answer, maxBytes);
  return kept;
}

}  // namespace platform
