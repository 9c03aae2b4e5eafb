#include "story/engine/BacklogLoadedBody.h"

#include <array>
#include <span>
#include <utility>

#include "story/engine/BacklogLines.h"

namespace {

constexpr size_t kNoTag = ScriptEngineContext::kTagCount;
static_assert(kNoTag < 64);
using Tags = std::array<std::string_view, kNoTag + 1>;

// The tag number of a position's key, else -1; two-letter keys are the
// entry's own, which a context never reads.
int PositionTag(std::string_view key) {
  const int tag = ScriptEngineContext::TagIndex(key);
  return tag >= 0 && tag < ScriptEngineContext::kPositionTags ? tag : -1;
}

// L1, L2, L3: voice, speaker, text; -1 for any other key.
int FieldOf(std::string_view key) {
  return key.size() == 2 && key[0] == 'L' && key[1] >= '1' && key[1] <= '3' ? key[1] - '1' : -1;
}

// Gathers a run's tags by number, and one slot more that takes the lines of
// no tag, so that a line is stored without a branch on its key. A key's
// last value stands; a tag no line sets reads as empty.
struct TagGatherer {
  void Take(std::string_view key, std::string_view value) {
    const int tag = ScriptEngineContext::TagIndex(key);
    tags[tag < 0 ? kNoTag : static_cast<size_t>(tag)] = value;
  }
  std::unique_ptr<ScriptEngineContext> Build() const {
    auto context = std::make_unique<ScriptEngineContext>();
    context->Deserialize(std::span<const std::string_view, kNoTag>(tags.data(), kNoTag));
    return context;
  }
  Tags tags{};
};

}  // namespace

BacklogLoadedBody::Texts BacklogLoadedBody::Read(std::string_view run, BacklogEntryContext& context) {
  std::string_view fields[3];
  std::string_view position[ScriptEngineContext::kPositionTags];
  // The entry's own lines, as a save writes them first: up to the first
  // key of any other.
  const size_t stageAt = backlog_lines::ForEachPaddedKeyWhile(run, [&](std::string_view key, std::string_view value) {
    if (key.size() == 2) {
      const int field = FieldOf(key);
      if (field >= 0) fields[field] = value;
      return true;
    }
    const int tag = PositionTag(key);
    if (tag < 0) return false;
    position[tag] = value;
    return true;
  });
  std::shared_ptr<const ScriptEngineContext> stage = StageOf(run.substr(stageAt));
  if (!stage) return ReadAlone(run, context);
  const ScriptEngineContext::ScriptPosition at{position[0], ScriptEngineContext::TagNumber(position[1]),
                                               ScriptEngineContext::TagNumber(position[2])};
  context.Share(std::move(stage), at);
  return Texts{fields[0], fields[1], fields[2]};
}

std::shared_ptr<const ScriptEngineContext> BacklogLoadedBody::StageOf(std::string_view lines) {
  // Compared as views: an entry with no stage lines has an empty one, whose
  // data may be null.
  if (keptStage_ && lines == keptLines_) return keptStage_;
  TagGatherer gathered;
  bool own = false;
  backlog_lines::ForEachPaddedKey(lines, [&](std::string_view key, std::string_view value) {
    own |= FieldOf(key) >= 0 || PositionTag(key) >= 0;
    gathered.Take(key, value);
  });
  if (own) return nullptr;
  keptStage_ = gathered.Build();
  keptLines_ = lines;
  return keptStage_;
}

BacklogLoadedBody::Texts BacklogLoadedBody::ReadAlone(std::string_view run, BacklogEntryContext& context) const {
  TagGatherer gathered;
  std::string_view fields[3];
  backlog_lines::ForEachPaddedKey(run, [&](std::string_view key, std::string_view value) {
    if (key.size() == 2) {
      const int field = FieldOf(key);
      if (field >= 0) fields[field] = value;
      return;
    }
    gathered.Take(key, value);
  });
  context = BacklogEntryContext(std::shared_ptr<const ScriptEngineContext>(gathered.Build()));
  return Texts{fields[0], fields[1], fields[2]};
}
