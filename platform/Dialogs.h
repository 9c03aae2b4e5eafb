// Modal dialogs of the desktop: message boxes for now. Texts are Shift-JIS.
#pragma once
#include <string>

#include "platform/Win32Types.h"

namespace platform {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // flags: MB_ button set, icon and default button; returns IDOK, IDCANCEL, IDYES or IDNO.
  virtual int MessageBox(const std::string& text, const std::string& caption, UINT flags) = 0;
};

// The button of a box with these flags that Enter presses.
int DefaultButton(UINT flags);

}  // namespace platform
