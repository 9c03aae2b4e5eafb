/*
 * Builds a menu as a tree, each submenu owned by its item, and flattens it into the commands that
 * can be chosen.
 */
#include "platform/PopupMenu.h"

namespace platform {

void PopupMenu::AppendItem(const std::string& text, UINT command, bool greyed, bool checked) {
  Item item;
  item.text = text;
  item.command = command;
  item.greyed = greyed;
  item.checked = checked;
  items_.push_back(std::move(item));
}

void PopupMenu::AppendSeparator() {
  Item item;
  item.greyed = true;
  item.separator = true;
  items_.push_back(std::move(item));
}

PopupMenu* PopupMenu::AppendSubmenu(const std::string& text) {
  return AppendSubmenu(text, std::make_unique<PopupMenu>());
}

// The returned pointer stays good when items_ grows, since only the unique_ptr moves, not the
// menu.
PopupMenu* PopupMenu::AppendSubmenu(const std::string& text, std::unique_ptr<PopupMenu> submenu) {
  Item item;
  item.text = text;
  item.submenu = std::move(submenu);
  items_.push_back(std::move(item));
  return items_.back().submenu.get();
}

std::vector<UINT> PopupMenu::Commands() const {
  std::vector<UINT> out;
  for (const Item& item : items_) {
    // Submenus are walked in place, so the menu's order is kept; separators drop out because they
    // are stored greyed.
    if (item.submenu) {
      for (UINT c : item.submenu->Commands()) out.push_back(c);
    } else if (!item.greyed) {
      out.push_back(item.command);
    }
  }
  return out;
}

}  // namespace platform
