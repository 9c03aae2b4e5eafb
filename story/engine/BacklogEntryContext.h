// The context a backlog entry keeps of its moment, in two parts: the stage
// (every field of the record but where it stands in its script), read-only
// and shared by the entries that showed the same stage, the rows of a page
// and the entries of one load; and the entry's own script position (file,
// pointer, number). A load that reads every entry then builds one stage per
// scene instead of a record per entry.
//
// A value: a copy shares the stage. The stage's own position fields are not
// the entry's; Whole() gives the record as the entry had it. Main thread
// only (the stage's count is shared without a lock between entries that
// one thread holds).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "story/script/ScriptEngineContext.h"

class LineBlock;

class BacklogEntryContext {
 public:
  // No record.
  BacklogEntryContext() = default;
  // The record at its own position.
  explicit BacklogEntryContext(std::shared_ptr<const ScriptEngineContext> whole);
  // Becomes a stage shared with other entries, at this entry's position, in
  // place: the file name copied once, into its own room.
  void Share(std::shared_ptr<const ScriptEngineContext> stage, const ScriptEngineContext::ScriptPosition& at) {
    // Inline: a read of a loaded backlog shares a stage for every entry.
    stage_ = std::move(stage);
    // Clear and append: the general replace of assign costs more than the copy.
    scriptFilename_.clear();
    scriptFilename_.append(at.filename);
    scriptPointer_ = at.pointer;
    scriptID_ = at.id;
  }

  bool HasRecord() const { return stage_ != nullptr; }
  // Every field but the position, which ScriptFilename, ScriptPointer and
  // ScriptID give. HasRecord() must hold.
  const ScriptEngineContext& Stage() const { return *stage_; }
  PanelMode GetPanelMode() const { return stage_->GetPanelMode(); }
  const std::string& ScriptFilename() const { return scriptFilename_; }
  int ScriptPointer() const { return scriptPointer_; }
  int ScriptID() const { return scriptID_; }

  // The record whole, a copy of the caller's own.
  std::unique_ptr<ScriptEngineContext> Whole() const;
  // The record's tag lines, as ScriptEngineContext writes them.
  void Serialize(std::vector<std::string>& lines) const;
  void Serialize(const ScriptEngineContext::TagSink& sink) const;
  void AppendLines(LineBlock& block) const;

 private:
  ScriptEngineContext::ScriptPosition Position() const { return {scriptFilename_, scriptPointer_, scriptID_}; }

  std::shared_ptr<const ScriptEngineContext> stage_;
  std::string scriptFilename_;
  int scriptPointer_ = -1;
  int scriptID_ = -1;
};
