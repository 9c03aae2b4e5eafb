// Popup menus answered from a script; every menu shown is recorded.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/PopupMenu.h"

namespace platform {

class HeadlessPopupMenus : public PopupMenus {
 public:
  struct Shown {
    // One line per item: submenu items indented by two spaces per level,
    // greyed items marked with a trailing " (greyed)", commands as " #0x8004".
    std::vector<std::string> lines;
    POINT position;
  };

  UINT Track(const PopupMenu& menu, POINT framePosition) override;

  // Commands to choose, in order; none (or 0) dismisses the menu. A command
  // the menu does not offer, or offers greyed, dismisses it too, as a click
  // beside the menu would.
  std::deque<UINT> choices;
  std::vector<Shown> shown;
};

}  // namespace platform
