// Message boxes on SDL2, owned by the main window once it exists. Without a
// desktop to show them on, the text goes to standard error instead.
#pragma once
#include "platform/Dialogs.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {

class SdlDialogs : public Dialogs {
 public:
  explicit SdlDialogs(SdlWindow& window) : window_(window) {}
  int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;

 private:
  SdlWindow& window_;
};

}  // namespace platform
