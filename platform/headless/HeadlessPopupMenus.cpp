/*
 * Writes a menu out as lines of text, records them with the position, and answers with the next
 * scripted command if the menu offers it, else with 0.
 */
#include "platform/headless/HeadlessPopupMenus.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {
// Walks the menu depth first, so a submenu's lines follow its own item. A greyed item "Open" with
// command 0x8004 at depth 1 gives "  Open #0x8004 (greyed)".
void Describe(const PopupMenu& menu, int depth, std::vector<std::string>& lines) {
  for (const PopupMenu::Item& item : menu.Items()) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    if (item.separator) {
      lines.push_back(line + "----");
      continue;
    }
    line += item.text;
    if (!item.submenu) {
      char number[16];
      std::snprintf(number, sizeof number, " #0x%X", static_cast<unsigned>(item.command));
      line += number;
    }
    if (item.greyed) line += " (greyed)";
    if (item.checked) line += " (ticked)";
    lines.push_back(line);
    if (item.submenu) Describe(*item.submenu, depth + 1, lines);
  }
}
}  // namespace

UINT HeadlessPopupMenus::Track(const PopupMenu& menu, POINT framePosition) {
  Shown record;
  record.position = framePosition;
  Describe(menu, 0, record.lines);
  shown.push_back(std::move(record));
  if (choices.empty()) return 0;
  const UINT choice = choices.front();
  // The choice is used up even when the menu does not offer it, so each menu shown takes one
  // entry.
  choices.pop_front();
  const std::vector<UINT> offered = menu.Commands();
  return std::find(offered.begin(), offered.end(), choice) != offered.end() ? choice : 0;
}

}  // namespace platform
