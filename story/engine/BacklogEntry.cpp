/*
 * Fills, changes and writes out a backlog entry. Changes go through Own and text reads through
 * Resolve, so a deferred entry is read from its body on first use and copied out of it on first
 * change. A setter overwrites the entry's current field and, when the context's panel mode makes
 * the entry a page, also appends to that field's row list; the context must therefore be set
 * before the messages. Saving walks the same keys for every output form, then the context's lines.
 */
#include "story/engine/BacklogEntry.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "runtime/stores/LineBlock.h"
#include "story/engine/BacklogLoadedBody.h"

using namespace std::string_view_literals;

namespace {

// The text of a number or of a row's key ("L1_3"), in a buffer of the caller's.
struct Digits {
  // The view points into text, so the next Number or RowKey on the same Digits overwrites it.
  std::string_view Number(int32_t v) {
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string_view(text, static_cast<size_t>(end - text));
  }
  std::string_view RowKey(const char* prefix, int32_t row) {
    // The longest key used here, a three-letter prefix with an eleven-character number, takes 14
    // of the 24 bytes.
    const size_t n = std::strlen(prefix);
    std::memcpy(text, prefix, n);
    const auto end = std::to_chars(text + n, text + sizeof text, row).ptr;
    return std::string_view(text, static_cast<size_t>(end - text));
  }
  char text[24];
};

}  // namespace

void BacklogEntry::Defer(const std::shared_ptr<BacklogLoadedBody>& body, std::string_view run) {
  deferredRun_ = run;
  deferredBody_ = body;
}

void BacklogEntry::ReadDeferred() const {
  // Entries are made and kept non-const; only what a read gives is filled in.
  auto* self = const_cast<BacklogEntry*>(this);
  // The read fills context_ directly, while the texts come back as views.
  const BacklogLoadedBody::Texts read = deferredBody_->Read(deferredRun_, self->context_);
  self->deferredRun_ = {};
  // Views of the body, which the entry keeps: nothing copied until a change.
  self->bodyVoice_ = read.voice;
  self->bodySpeaker_ = read.speaker;
  self->bodyText_ = read.text;
  // Ends the deferred state: IsDeferred is now false although deferredBody_ stays set, so Resolve
  // does not read again.
  self->inBody_ = true;
}

void BacklogEntry::OwnBodyViews() {
  voice_.assign(bodyVoice_);
  speaker_.assign(bodySpeaker_);
  text_.assign(bodyText_);
  bodyVoice_ = bodySpeaker_ = bodyText_ = {};
  inBody_ = false;
  // Dropped last, because the views copied above point into the body and this share may be the one
  // keeping it alive.
  deferredBody_.reset();
}

void BacklogEntry::SetText(const std::string& text) {
  Own();
  text_ = text;
  // The number of texts is the row count: a voice or speaker pushed without a text adds no row.
  if (IsNovelMode()) Rows().texts.push_back(text);
}

void BacklogEntry::SetVoice(const std::string& voice) {
  Own();
  voice_ = voice;
  if (IsNovelMode()) Rows().voices.push_back(voice);
}

void BacklogEntry::SetSpeaker(const std::string& speaker) {
  Own();
  speaker_ = speaker;
  if (IsNovelMode()) Rows().speakers.push_back(speaker);
}

void BacklogEntry::AddRowPosition(int32_t position) {
  if (IsNovelMode()) Rows().positions.push_back(position);
}

void BacklogEntry::SetMessage(std::string_view voice, std::string_view speaker, std::string_view text,
                              int32_t rowPosition) {
  Own();
  voice_.assign(voice);
  speaker_.assign(speaker);
  text_.assign(text);
  if (!IsNovelMode()) return;
  PageRows& rows = Rows();
  rows.voices.emplace_back(voice);
  rows.speakers.emplace_back(speaker);
  rows.texts.emplace_back(text);
  rows.positions.push_back(rowPosition);
}

std::string BacklogEntry::GetRowText(int32_t row) const {
  Resolve();
  // HasRow already bounds row by texts, so no second check is needed, unlike for voices and
  // speakers, whose lists can be shorter.
  return HasRow(row) ? rows_->texts[row] : std::string(GetText());
}

std::string BacklogEntry::GetRowVoice(int32_t row) const {
  Resolve();
  return HasRow(row) && row < static_cast<int32_t>(rows_->voices.size()) ? rows_->voices[row]
                                                                          : std::string(GetVoice());
}

std::string BacklogEntry::GetRowSpeaker(int32_t row) const {
  Resolve();
  return HasRow(row) && row < static_cast<int32_t>(rows_->speakers.size()) ? rows_->speakers[row]
                                                                            : std::string(GetSpeaker());
}

int32_t BacklogEntry::GetRowPosition(int32_t row) const {
  return HasRow(row) && row < static_cast<int32_t>(rows_->positions.size()) ? rows_->positions[row] : 0;
}

void BacklogEntry::SetContext(const ScriptEngineContext* context) {
  // A deferred entry must be read first, or a later read would replace the new context with the
  // one in its lines.
  Own();
  context_ = BacklogEntryContext(context ? std::make_shared<const ScriptEngineContext>(*context) : nullptr);
}

int32_t BacklogEntry::GetRowCount() const {
  return IsNovelMode() && rows_ ? static_cast<int32_t>(rows_->texts.size()) : 0;
}

bool BacklogEntry::IsNovelMode() const {
  // A deferred entry is an ordinary one: no need to read it.
  return !IsDeferred() && context_.HasRecord() && context_.GetPanelMode() == kNovelPanelMode;
}

bool BacklogEntry::RemoveLastRow() {
  // At least one row stays, so texts.back() below has an element. With texts "A" and "B", "B" is
  // popped and text_ becomes "A".
  if (GetRowCount() < 2) return false;
  Own();
  PageRows& rows = *rows_;
  for (auto* field : {&rows.voices, &rows.speakers, &rows.texts})
    if (!field->empty()) field->pop_back();
  if (!rows.positions.empty()) rows.positions.pop_back();
  voice_ = rows.voices.empty() ? std::string() : rows.voices.back();
  speaker_ = rows.speakers.empty() ? std::string() : rows.speakers.back();
  text_ = rows.texts.back();
  return true;
}

bool BacklogEntry::Serialize(std::vector<std::string>& lines) const {
  return Serialize([&lines](std::string_view tag, std::string_view value) {
    std::string line;
    line.reserve(tag.size() + 1 + value.size());
    line.append(tag).append(1, '\t').append(value);
    lines.push_back(std::move(line));
  });
}

template <class Sink>
void BacklogEntry::ForEachKey(Sink&& sink) const {
  // Resolving first lets the context's lines, written by the callers after this, come from a
  // context already read.
  Resolve();
  Digits key;
  const int32_t rows = GetRowCount();
  if (rows < 1) {
    sink("LC"sv, 0);
    sink("L0"sv, number_);
    sink("L1"sv, GetVoice());
    sink("L2"sv, GetSpeaker());
    sink("L3"sv, GetText());
    return;
  }
  // A page numbered 7 with two rows gives LC=2, L0=7, then L1_0 to L4_0 and L1_1 to L4_1.
  sink("LC"sv, rows);
  sink("L0"sv, number_);
  for (int32_t i = 0; i < rows; ++i) {
    // Each RowKey reuses one buffer, so a sink must use or copy the key before it returns. A row
    // missing from a shorter list falls back to the entry's current field.
    sink(key.RowKey("L1_", i), RowField(rows_->voices, i, GetVoice()));
    sink(key.RowKey("L2_", i), RowField(rows_->speakers, i, GetSpeaker()));
    sink(key.RowKey("L3_", i), RowField(rows_->texts, i, GetText()));
    sink(key.RowKey("L4_", i), GetRowPosition(i));
  }
}

bool BacklogEntry::Serialize(const ScriptEngineContext::TagSink& sink) const {
  ForEachKey([&sink](std::string_view key, auto value) {
    // Numbers arrive as int32_t and become text here, since a TagSink takes only text; digits
    // lives until the sink returns.
    if constexpr (std::is_same_v<decltype(value), int32_t>) {
      Digits digits;
      sink(key, digits.Number(value));
    } else {
      sink(key, value);
    }
  });
  context_.Serialize(sink);
  return true;
}

void BacklogEntry::AppendLines(LineBlock& block) const {
  ForEachKey([&block](std::string_view key, auto value) { block.Add(key, value); });
  context_.AppendLines(block);
}
