/*
 * Splits words into captions and labels, which share an index, and offers them to the owner.
 */
#include "story/commands/CommandSelect.h"

void CommandSelect::SetParameters(CommandWords p) {
  // A word without a colon still uses up one of the four places.
  for (size_t i = 0; i < p.size() && i < 4; ++i) {
    const size_t colon = p[i].rfind(':');
    if (colon == std::string_view::npos) continue;
    captions_.emplace_back(p[i].substr(0, colon));
    labels_.emplace_back(p[i].substr(colon + 1));
  }
}

bool CommandSelect::Exec() {
  if (GetOwner() != nullptr) GetOwner()->cmdif_Select(captions_, labels_);
  return true;
}
