// One message of the backlog, or one page of the full-screen panel (panel
// mode 2), whose messages share a number and become the entry's rows.
//
// The entry keeps the context of its moment (the newest row's, for a page),
// its stage shared with other entries (BacklogEntryContext); that context
// decides whether it is a page: a set voice, speaker or text is then
// appended as a new row as well. An ordinary entry answers
// every row with its one voice, speaker and text. Main thread only.
//
// A loaded ordinary entry may be deferred: it keeps its number and a view of
// its lines in a save's body, sharing the body (BacklogLoadedBody), and reads
// its voice, speaker, text and context from them when first asked for any of
// them (or saved). Its voice, speaker and text then stay views of the body,
// which it keeps sharing, until it is first changed: it copies them then and
// drops its share. What it reads is what a load would have built at once; a
// deferred entry is never a page.
//
// GetVoice, GetSpeaker and GetText hand out views of the entry's own strings
// or of its body: a view that holds until the entry is changed or destroyed.
//
// No class derives from it: its calls are direct, and a page's rows are
// kept apart, made with its first row, so that the many entries that are
// no page are small to build and to destroy.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "story/engine/BacklogEntryContext.h"
#include "story/script/ScriptEngineContext.h"

class BacklogLoadedBody;
class LineBlock;

class BacklogEntry {
 public:
  // The panel mode whose pages collect their messages into one entry.
  static constexpr PanelMode kNovelPanelMode = PanelMode::kPage;

  BacklogEntry() = default;
  ~BacklogEntry() = default;
  BacklogEntry(const BacklogEntry&) = delete;
  BacklogEntry& operator=(const BacklogEntry&) = delete;

  void SetNumber(int32_t number) { number_ = number; }
  int32_t GetNumber() const { return number_; }
  void SetText(const std::string& text);
  std::string GetRowText(int32_t row) const;
  std::string_view GetText() const {
    Resolve();
    return inBody_ ? bodyText_ : std::string_view(text_);
  }
  void SetVoice(const std::string& voice);
  std::string GetRowVoice(int32_t row) const;
  std::string_view GetVoice() const {
    Resolve();
    return inBody_ ? bodyVoice_ : std::string_view(voice_);
  }
  void SetSpeaker(const std::string& speaker);
  std::string GetRowSpeaker(int32_t row) const;
  std::string_view GetSpeaker() const {
    Resolve();
    return inBody_ ? bodySpeaker_ : std::string_view(speaker_);
  }
  // A page's row position in the panel; ignored by an ordinary entry.
  void AddRowPosition(int32_t position);
  // One message: what SetVoice, SetSpeaker, SetText and AddRowPosition do in
  // turn, without a string built for each.
  void SetMessage(std::string_view voice, std::string_view speaker, std::string_view text, int32_t rowPosition);
  // 0 outside a page's rows.
  int32_t GetRowPosition(int32_t row) const;
  // Keeps a copy of context (null clears it).
  void SetContext(const ScriptEngineContext* context);
  // Shares context, which no one changes any more (null clears it).
  void SetContext(std::shared_ptr<const ScriptEngineContext> context) {
    Own();
    context_ = BacklogEntryContext(std::move(context));
  }
  // Null without one; a view that holds until the context is set again.
  const BacklogEntryContext* GetContext() const {
    Resolve();
    return context_.HasRecord() ? &context_ : nullptr;
  }
  // 0 for an ordinary entry.
  int32_t GetRowCount() const;
  bool IsNovelMode() const;
  // A page loses its newest row, its fields going back to the row before;
  // false when it has no row to spare (an ordinary entry, or one row).
  bool RemoveLastRow();
  // Appends the entry's save-file lines (without the closing "ZZ"); true.
  bool Serialize(std::vector<std::string>& lines) const;
  // The same lines handed to sink one by one; true.
  bool Serialize(const ScriptEngineContext::TagSink& sink) const;
  // The same lines, each ended by its LF, appended to block.
  void AppendLines(LineBlock& block) const;

  // Makes this entry (new, holding only its number) a deferred ordinary
  // entry whose keys are the lines of run, a run of body's lines; body
  // stays alive while the entry is deferred or shows the body's texts.
  void Defer(const std::shared_ptr<BacklogLoadedBody>& body, std::string_view run);
  // Its lines not read yet.
  bool IsDeferred() const { return deferredBody_ != nullptr && !inBody_; }

 private:
  // Reads a deferred entry's lines, once.
  void Resolve() const {
    if (IsDeferred()) ReadDeferred();
  }
  void ReadDeferred() const;
  // Before a change: a deferred entry read, and its views of the body
  // copied into its own strings.
  void Own() {
    Resolve();
    if (inBody_) OwnBodyViews();
  }
  void OwnBodyViews();

  // A page's rows, side by side.
  struct PageRows {
    std::vector<std::string> voices, speakers, texts;
    std::vector<int32_t> positions;
  };
  PageRows& Rows() {
    if (!rows_) rows_ = std::make_unique<PageRows>();
    return *rows_;
  }
  bool HasRow(int32_t row) const {
    return IsNovelMode() && rows_ && row >= 0 && row < static_cast<int32_t>(rows_->texts.size());
  }
  // Calls sink(key, value) for the entry's own lines, before the context's;
  // a number's value as an int32_t.
  template <class Sink>
  void ForEachKey(Sink&& sink) const;
  // The row's fields as stored, without a copy.
  std::string_view RowField(const std::vector<std::string>& rows, int32_t row, std::string_view fallback) const {
    return HasRow(row) && row < static_cast<int32_t>(rows.size()) ? std::string_view(rows[static_cast<size_t>(row)])
                                                                  : fallback;
  }

  int32_t number_ = 0;
  std::string voice_, speaker_, text_;
  // Null until a page's first row.
  std::unique_ptr<PageRows> rows_;
  BacklogEntryContext context_;
  // A deferred entry's share of the body and its lines in it; once read,
  // while inBody_, its voice, speaker and text in the body.
  std::shared_ptr<BacklogLoadedBody> deferredBody_;
  std::string_view deferredRun_;
  std::string_view bodyVoice_, bodySpeaker_, bodyText_;
  bool inBody_ = false;
};
