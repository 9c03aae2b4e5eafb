// The text prompt on SDL2: a panel drawn into a copy of the frame and shown
// through the presenter surface, with SDL's text input (and so the desktop's
// input method) on while it is open and its composition drawn underlined at
// the edit line, where the candidate window is placed. Runs its own event
// loop; input meant for the program is dropped meanwhile, window events are
// kept for the main window. The frame is shown again as it was on closing.
#pragma once
#include "platform/TextPrompt.h"

namespace platform {

class SdlWindow;
class SdlSurface;

class SdlTextPrompt : public TextPrompt {
 public:
  SdlTextPrompt(SdlWindow& window, SdlSurface& surface) : window_(window), surface_(surface) {}
  std::optional<std::string> Ask(const std::string& label, const std::string& initial, size_t maxBytes,
                                 const PromptBackdrop* backdrop) override;

 private:
  SdlWindow& window_;
  SdlSurface& surface_;
};

}  // namespace platform
