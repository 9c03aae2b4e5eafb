#include "story/engine/BacklogEntry.h"

namespace {

// "L1_3\t" and the like: a row's key, its number in decimal.
std::string RowLine(const char* prefix, int32_t row, const std::string& value) {
  return std::string(prefix) + std::to_string(row) + '\t' + value;
}

}  // namespace

void BacklogEntry::SetText(const std::string& text) {
  text_ = text;
  if (IsNovelMode()) rowTexts_.push_back(text);
}

void BacklogEntry::SetVoice(const std::string& voice) {
  voice_ = voice;
  if (IsNovelMode()) rowVoices_.push_back(voice);
}

void BacklogEntry::SetSpeaker(const std::string& speaker) {
  speaker_ = speaker;
  if (IsNovelMode()) rowSpeakers_.push_back(speaker);
}

void BacklogEntry::AddRowPosition(int32_t position) {
  if (IsNovelMode()) rowPositions_.push_back(position);
}

std::string BacklogEntry::GetRowText(int32_t row) const { return HasRow(row) ? rowTexts_[row] : text_; }

std::string BacklogEntry::GetRowVoice(int32_t row) const {
  return HasRow(row) && row < static_cast<int32_t>(rowVoices_.size()) ? rowVoices_[row] : voice_;
}

std::string BacklogEntry::GetRowSpeaker(int32_t row) const {
  return HasRow(row) && row < static_cast<int32_t>(rowSpeakers_.size()) ? rowSpeakers_[row] : speaker_;
}

int32_t BacklogEntry::GetRowPosition(int32_t row) const {
  return HasRow(row) && row < static_cast<int32_t>(rowPositions_.size()) ? rowPositions_[row] : 0;
}

void BacklogEntry::SetContext(const ScriptEngineContext* context) {
  context_ = context ? context->Clone() : nullptr;
}

int32_t BacklogEntry::GetRowCount() const { return IsNovelMode() ? static_cast<int32_t>(rowTexts_.size()) : 0; }

bool BacklogEntry::IsNovelMode() const { return context_ && context_->panelMode == kNovelPanelMode; }

bool BacklogEntry::RemoveLastRow() {
  if (GetRowCount() < 2) return false;
  for (auto* rows : {&rowVoices_, &rowSpeakers_, &rowTexts_})
    if (!rows->empty()) rows->pop_back();
  if (!rowPositions_.empty()) rowPositions_.pop_back();
  voice_ = rowVoices_.empty() ? std::string() : rowVoices_.back();
  speaker_ = rowSpeakers_.empty() ? std::string() : rowSpeakers_.back();
  text_ = rowTexts_.back();
  return true;
}

bool BacklogEntry::Serialize(std::vector<std::string>& lines) const {
  const int32_t rows = GetRowCount();
  if (rows < 1) {
    lines.push_back("LC\t0");
    lines.push_back("L0\t" + std::to_string(number_));
    lines.push_back("L1\t" + voice_);
    lines.push_back("L2\t" + speaker_);
    lines.push_back("L3\t" + text_);
  } else {
    lines.push_back("LC\t" + std::to_string(rows));
    lines.push_back("L0\t" + std::to_string(number_));
    for (int32_t i = 0; i < rows; ++i) {
      lines.push_back(RowLine("L1_", i, GetRowVoice(i)));
      lines.push_back(RowLine("L2_", i, GetRowSpeaker(i)));
      lines.push_back(RowLine("L3_", i, GetRowText(i)));
      lines.push_back(RowLine("L4_", i, std::to_string(GetRowPosition(i))));
    }
  }
  if (context_) context_->Serialize(lines);
  return true;
}
