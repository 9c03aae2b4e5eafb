// A save's body as the deferred entries of one load share it: each keeps a
// view of its lines in the body and reads them here when first asked.
//
// Most entries of a scene differ only in their messages and where they
// stand in the script, and a save writes those lines first: the lines from
// the first other key on (the stage's) are then the same bytes entry after
// entry. The stage the last read built is kept with a view of its lines, so
// an entry whose stage lines are those bytes again shares it instead of
// building one. What a read gives is what a load would have built at once.
//
// Owns the body (shared with whatever else keeps it) and the last stage.
// Main thread only: a read changes the kept stage.
#pragma once
#include <memory>
#include <string_view>

#include "story/engine/BacklogEntryContext.h"

class BacklogLoadedBody {
 public:
  // The body must be followed by sixteen readable bytes (a save's body is
  // padded).
  explicit BacklogLoadedBody(std::shared_ptr<const char[]> body) : body_(std::move(body)) {}

  // An entry's voice, speaker and text: views of the body.
  struct Texts {
    std::string_view voice, speaker, text;
  };
  // Reads an ordinary entry's keys from run, a run of lines of this body,
  // its context set in the entry's own (no copy made on the way).
  Texts Read(std::string_view run, BacklogEntryContext& context);

 private:
  // The whole run read key by key, its context built for it alone: for an
  // entry whose stage lines set a key of the entry's own.
  Texts ReadAlone(std::string_view run, BacklogEntryContext& context) const;
  // The stage of stage lines other than the kept one's that set no key of
  // the entry's own, built and kept; null where they set one.
  std::shared_ptr<const ScriptEngineContext> StageOf(std::string_view lines);

  std::shared_ptr<const char[]> body_;
  std::string_view keptLines_;
  std::shared_ptr<const ScriptEngineContext> keptStage_;
};
