// The text prompt for tests: answered from a script, every prompt recorded.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/TextPrompt.h"

namespace platform {

class HeadlessTextPrompt : public TextPrompt {
 public:
  struct Shown {
    std::string label;
    std::string initial;
    size_t maxBytes = 0;
    bool backdrop = false;
  };

  // The scripted answer, kept to maxBytes whole characters; without one the prompt is cancelled.
  std::optional<std::string> Ask(const std::string& label, const std::string& initial, size_t maxBytes,
                                 const PromptBackdrop* backdrop) override;

  std::deque<std::optional<std::string>> answers;
  // Runs while the prompt is up, before it is answered.
  std::function<void()> onShow;
  std::vector<Shown> shown;
};

}  // namespace platform
