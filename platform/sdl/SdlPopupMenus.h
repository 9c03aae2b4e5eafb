// Popup menus as small borderless windows over the main window, one per open
// submenu, drawn with the program's own glyphs; modal until a choice or a
// dismissal. Events meant for the main window meanwhile are kept for it.
// While a menu is open the queue is polled a few milliseconds apart, never
// waited on, so that SDL's wake-up never goes to a menu's window.
#pragma once
#include "platform/PopupMenu.h"

namespace platform {

class SdlWindow;

class SdlPopupMenus : public PopupMenus {
 public:
  explicit SdlPopupMenus(SdlWindow& owner) : owner_(owner) {}
  UINT Track(const PopupMenu& menu, POINT framePosition) override;

 private:
  SdlWindow& owner_;
};

}  // namespace platform
