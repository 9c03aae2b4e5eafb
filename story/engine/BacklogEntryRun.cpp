/*
 * Records the key bytes of an entry's own lines so that TakeRepeatedEntry can match later entries
 * by masked eight-byte comparisons.
 */
#include "story/engine/BacklogEntryRun.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "story/engine/Backlog.h"
#include "story/engine/BacklogLines.h"
#include "story/script/ScriptEngineContext.h"

void BacklogEntryRun::KeepOwnKeys(std::string_view lines) {
  // Cleared first, so an early return leaves no keys in use.
  ownKeys_ = false;
  if (kOwnLines + repeat_.lines > Backlog::kMaxEntryKeys) return;
  OwnKeys keys;
  size_t i = 0;
  bool kept = true;
  backlog_lines::ForEachLine(lines, [&](std::string_view line) {
    if (!kept || i == kOwnLines) {
      kept = false;
      return;
    }
    const size_t tab = backlog_lines::FindTab(line);
    if (tab == line.size() || (tab != 2 && tab != 3 && tab != 5)) {
      kept = false;
      return;
    }
    const std::string_view name = line.substr(0, tab);
    // Covers the key and its TAB: a TAB at 2 gives 0xFFFFFF, three bytes; a TAB at 5 gives six.
    keys.masks[i] = (uint64_t{1} << (8 * (tab + 1))) - 1;
    std::memcpy(&keys.bytes[i], line.data(), tab + 1);
    keys.valueAt[i] = static_cast<uint8_t>(tab + 1);
    if (name == "LC") keys.count = static_cast<int>(i);
    if (name == "L0") keys.number = static_cast<int>(i);
    if (name == ScriptEngineContext::kPanelModeTagName) kept = false;
    if (tab != 2 && ScriptEngineContext::IsNumberTag(ScriptEngineContext::TagIndex(name))) keys.numberTags |= 1u << i;
    ++i;
  });
  own_ = keys;
  // Fewer than eight lines are refused here, a ninth inside the loop.
  ownKeys_ = kept && i == kOwnLines && kTakesWholeEntries;
}
