/*
 * Splits a script record into a stage that entries can share and a script position held per entry,
 * and joins the two again for copying or saving.
 */
#include "story/engine/BacklogEntryContext.h"

#include <utility>

BacklogEntryContext::BacklogEntryContext(std::shared_ptr<const ScriptEngineContext> whole)
    : stage_(std::move(whole)) {
  // Without a record the position keeps its defaults, an empty file name and -1.
  if (!stage_) return;
  scriptFilename_ = stage_->scriptFilename;
  scriptPointer_ = stage_->scriptPointer;
  scriptID_ = stage_->scriptID;
}

std::unique_ptr<ScriptEngineContext> BacklogEntryContext::Whole() const {
  if (!stage_) return nullptr;
  auto whole = stage_->Clone();
  // The clone carries the stage's own position, which may be another entry's, so all three fields
  // are overwritten.
  whole->scriptFilename = scriptFilename_;
  whole->scriptPointer = scriptPointer_;
  whole->scriptID = scriptID_;
  return whole;
}

void BacklogEntryContext::Serialize(std::vector<std::string>& lines) const {
  Serialize([&lines](std::string_view tag, std::string_view value) {
    std::string line;
    line.reserve(tag.size() + 1 + value.size());
    line.append(tag).append(1, '\t').append(value);
    lines.push_back(std::move(line));
  });
}

void BacklogEntryContext::Serialize(const ScriptEngineContext::TagSink& sink) const {
  if (stage_) stage_->Serialize(sink, Position());
}

void BacklogEntryContext::AppendLines(LineBlock& block) const {
  if (stage_) stage_->AppendLines(block, Position());
}
