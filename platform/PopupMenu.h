// A right-click menu: items with a command number, greyed and ticked items,
// separators, submenus.
// Built anew for each request; texts are Shift-JIS, "&" marks the access key.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32Types.h"

namespace platform {

class PopupMenu {
 public:
  struct Item {
    std::string text;
    UINT command = 0;  // 0 for a submenu
    bool greyed = false;
    bool checked = false;
    // A line between groups; never chosen.
    bool separator = false;
    std::unique_ptr<PopupMenu> submenu;
  };

  void AppendItem(const std::string& text, UINT command, bool greyed = false, bool checked = false);
  void AppendSeparator();
  // The new submenu, owned by this menu.
  PopupMenu* AppendSubmenu(const std::string& text);
  PopupMenu* AppendSubmenu(const std::string& text, std::unique_ptr<PopupMenu> submenu);

  const std::vector<Item>& Items() const { return items_; }
  // Every command a choice can give, submenus included, greyed ones left out.
  std::vector<UINT> Commands() const;

 private:
  std::vector<Item> items_;
};

// Shows a menu modally, owned by the main window, and returns the command
// chosen, or 0 when it was dismissed.
class PopupMenus {
 public:
  virtual ~PopupMenus() = default;
  virtual UINT Track(const PopupMenu& menu, POINT framePosition) = 0;
};

}  // namespace platform
