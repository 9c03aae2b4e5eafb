// Message boxes on SDL2, owned by the main window once it exists. Without a
// desktop to show them on, the text goes to standard error instead.
#pragma once
#include "platform/Dialogs.h"
#include "platform/sdl/SdlOutsideEnd.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {

class SdlDialogs : public Dialogs {
 public:
  SdlDialogs(SdlWindow& window, SdlOutsideEnd* outsideEnd) : window_(window), outsideEnd_(outsideEnd) {}
  // A termination signal closes an open box (or keeps one from opening); it
  // then answers as Escape would.
  int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;

 private:
  SdlWindow& window_;
  SdlOutsideEnd* outsideEnd_;
};

}  // namespace platform
