#include "story/script/ScriptPool.h"

#include <algorithm>
#include <cstring>

#include "platform/DebugOutput.h"
#include "runtime/archive/Archives.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/io/DataSource.h"
#include "runtime/io/ZDeflator.h"
#include "runtime/io/ZInflator.h"
#include "story/script/EntryName.h"

ScriptPool::ScriptPool(ScriptEngineInterface* owner) : owner_(owner) {
  if (owner_ != nullptr) {
    for (const KeywordEntry& k : owner_->Keywords()) keywordTable_[k.keyword] = k.make(owner_);
  }
  int id = 0;
  for (auto& [keyword, prototype] : keywordTable_) prototype->SetTypeId(id++);
  auto find = [this](const char* k) -> Command* {
    auto it = keywordTable_.find(k);
    return it == keywordTable_.end() ? nullptr : it->second.get();
  };
  commentPrototype_ = find(";");
  if (Command* c = find(".stage")) stageTypeId_ = c->GetTypeId();
  if (Command* c = find(".message")) messageTypeId_ = c->GetTypeId();
  ClearReadMarks(0);
}

ScriptPool::~ScriptPool() {
  SaveReadMarks();
  for (auto& c : commands_) c->OnUnload(this);
  commands_.clear();
  keywordTable_.clear();
}

bool ScriptPool::LoadFromArchive(int archive, const char* entryName, bool keepName) {
  if (entryName == nullptr || !IsArchiveEntryName(entryName)) {
    DebugPrintf("ScriptPool::LoadFromArchive() : ERROR : bad entry name [%s].\n", entryName ? entryName : "");
    return false;
  }
  return LoadEntry(GetArchive(archive), entryName, keepName);
}

bool ScriptPool::LoadEntry(DataSource* source, const char* entryName, bool keepName) {
  if (source == nullptr || entryName == nullptr) return false;
  std::string key(entryName);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (std::find(parsing_.begin(), parsing_.end(), key) != parsing_.end()) {
    DebugPrintf("ScriptPool::LoadEntry() : ERROR : %s is already being read (include cycle).\n", entryName);
    return false;
  }
  if (static_cast<int>(parsing_.size()) > kMaxIncludeDepth) {
    DebugPrintf("ScriptPool::LoadEntry() : ERROR : %s : includes nested too deep.\n", entryName);
    return false;
  }
  if (!source->OpenEntry(entryName)) return false;
  parsing_.push_back(key);
  const bool ok = LoadStream(source, keepName);
  parsing_.pop_back();
  source->CloseEntry();
  return ok;
}

bool ScriptPool::LoadStream(DataSource* source, bool keepName) {
  if (source == nullptr) return false;
  if (!keepName) scriptName_ = source->GetEntryName();
  const uint32_t size = source->Size();
  if (size < 1) return false;
  std::vector<char> buffer(size);
  if (source->Read(buffer.data(), size) != static_cast<int32_t>(size)) return false;
  if (readMarksPath_.empty() && !quillmoFDConstants::SaveDirectory.empty() && IsArchiveEntryName(scriptName_)) {
    const size_t dot = scriptName_.rfind('.');
    SetReadMarksPath(quillmoFDConstants::SaveDirectory + scriptName_.substr(0, dot) + ".tbr");
    LoadReadMarks();
  }
  ParseBuffer(buffer.data(), buffer.size());
  return true;
}

void ScriptPool::ParseBuffer(const char* data, size_t size) {
  std::string withoutCr;
  size_t start = 0;
  while (start < size) {
    const char* begin = data + start;
    const size_t rest = size - start;
    const char* feed = static_cast<const char*>(std::memchr(begin, '\n', rest));
    size_t length = feed ? static_cast<size_t>(feed - begin) : rest;
    if (const void* nul = std::memchr(begin, '\0', length)) length = static_cast<size_t>(static_cast<const char*>(nul) - begin);
    std::string_view line(begin, length);
    if (line.find('\r') != std::string_view::npos) {
      withoutCr.assign(line);
      withoutCr.erase(std::remove(withoutCr.begin(), withoutCr.end(), '\r'), withoutCr.end());
      line = withoutCr;
    }
    if (!line.empty() && line[0] == ';')
      ParseLine(std::string(line));
    else
      ParseWords(line);
    start += length + 1;
  }
}

bool ScriptPool::ParseLine(const std::string& line) {
  if (!line.empty() && line[0] == ';') {
    if (commentPrototype_ == nullptr) return false;
    std::unique_ptr<Command> c = commentPrototype_->Create();
    words_.assign(1, line);
    c->SetParameters(words_);
    commands_.push_back(std::move(c));
    return true;
  }
  return ParseWords(line);
}

bool ScriptPool::ParseWords(std::string_view line) {
  // The keyword: up to the first blank or tab; an empty one drops the line.
  size_t end = 0;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
  const std::string_view keyword = line.substr(0, end);
  if (keyword.empty() || keyword == "*") return true;
  auto it = keywordTable_.find(keyword);
  if (it == keywordTable_.end()) return false;
  // The parameters: every single blank or tab ends a word; "*" is the empty word.
  size_t n = 0;
  if (end < line.size()) {
    size_t start = end + 1;
    for (size_t i = start;; ++i) {
      if (i == line.size() || line[i] == ' ' || line[i] == '\t') {
        if (n == words_.size()) words_.emplace_back();
        const size_t len = i - start;
        if (len == 1 && line[start] == '*')
          words_[n].clear();
        else
          words_[n].assign(line.data() + start, len);
        ++n;
        start = i + 1;
        if (i == line.size()) break;
      }
    }
  }
  words_.resize(n);
  std::unique_ptr<Command> c = it->second->Create();
  c->SetParameters(words_);
  commands_.push_back(std::move(c));
  const int p = static_cast<int>(commands_.size()) - 1;
  // OnLoad may parse an include into this pool: take the command by position.
  commands_[p]->OnLoad(this);
  if (commands_[p]->GetTypeId() == stageTypeId_) {
    if (lastStageIndex_ >= 0) commands_[lastStageIndex_]->SetPreloadIndex(p);
    lastStageIndex_ = p;
  }
  return true;
}

void ScriptPool::AddLabel(const std::string& name, int position) {
  if (position < 0) position = static_cast<int>(commands_.size()) - 1;
  if (position < 0) {
    warningLog.Printf("ScriptPool::AddLabel() : WARNING : ラベル %s のインデックス %d が正しくありません.\n", name.c_str(),
                      -1);
    return;
  }
  if (labels_.count(name) != 0) {
    warningLog.Printf("ScriptPool::AddLabel() : WARNING : ラベル %s が重複しています.\n", name.c_str());
    EraseLabel(name);
  }
  labels_[name] = position;
}

bool ScriptPool::EraseLabel(const std::string& name) {
  if (labels_.erase(name) != 0) return true;
  warningLog.Printf("ScriptPool::EraseLabel() : WARNING : ラベル %s が見つかりません.\n", name.c_str());
  return false;
}

int ScriptPool::FindLabel(const std::string& name) const {
  auto it = labels_.find(name);
  return it == labels_.end() ? -1 : it->second;
}

Command* ScriptPool::GetCommand(int position) const {
  if (position < 0 || position >= static_cast<int>(commands_.size())) return nullptr;
  return commands_[position].get();
}

int ScriptPool::GetNextMessageValue(int start) const {
  if (start < 0) return -1;
  for (int i = start; i < static_cast<int>(commands_.size()); ++i) {
    if (IsMessageCommand(commands_[i].get())) return commands_[i]->GetNumber();
  }
  return -1;
}

int ScriptPool::FindCommandByValue(int number) const {
  if (number < 0) return -1;
  for (int i = 0; i < static_cast<int>(commands_.size()); ++i) {
    if (commands_[i]->GetNumber() == number) return i;
  }
  return -1;
}

int ScriptPool::FindPrevStage(int position) const {
  if (position < 0 || position >= static_cast<int>(commands_.size())) return -1;
  for (int i = position; i >= 0; --i) {
    if (commands_[i]->GetTypeId() == stageTypeId_) return i;
  }
  return -1;
}

bool ScriptPool::IsMessageCommand(const Command* command) const {
  return command != nullptr && command->GetTypeId() == messageTypeId_;
}

bool ScriptPool::VerifyAll() const {
  bool all = true;
  for (const auto& c : commands_) all = c->Verify() && all;
  return all;
}

void ScriptPool::ClearReadMarks(uint8_t fill) {
  readMarks_.fill(fill);
  readMarksDirty_ = false;
}

void ScriptPool::SetReadMark(int number, bool read) {
  if (number < 0 || number > 65535) return;
  const uint8_t mask = static_cast<uint8_t>(0x80u >> (number & 7));
  if (read)
    readMarks_[number >> 3] |= mask;
  else
    readMarks_[number >> 3] &= static_cast<uint8_t>(~mask);
  readMarksDirty_ = true;
}

bool ScriptPool::IsRead(int number) const {
  if (number < 0 || number > 65535) return false;
  return (readMarks_[number >> 3] & (0x80u >> (number & 7))) != 0;
}

bool ScriptPool::SaveReadMarks() {
  if (readMarksPath_.empty()) return false;
  if (!readMarksDirty_) return true;
  // ZDeflator writes a temporary file and renames it: a failure keeps the old file.
  ZDeflator out;
  const bool ok = out.Open(readMarksPath_.c_str()) && out.SetInput(readMarks_.data(), kReadMarkBytes) && out.Close();
  if (!ok) {
    DebugPrintf("ScriptPool::SaveReadMarks() : %s : write failed.\n", readMarksPath_.c_str());
    return false;
  }
  readMarksDirty_ = false;
  return true;
}

bool ScriptPool::LoadReadMarks() {
  ClearReadMarks(0);
  if (readMarksPath_.empty()) return false;
  ZInflator in;
  if (!in.Open(readMarksPath_.c_str())) return false;
  // One inflate step yields what one input block gives: ask until all have come.
  // A step may yield nothing while input remains; a run of empty steps means the end.
  uint32_t got = 0;
  int emptySteps = 0;
  while (got < static_cast<uint32_t>(kReadMarkBytes) && emptySteps < 64) {
    const uint32_t n = in.inflate(readMarks_.data() + got, kReadMarkBytes - got);
    emptySteps = n == 0 ? emptySteps + 1 : 0;
    got += n;
  }
  if (got < static_cast<uint32_t>(kReadMarkBytes)) {
    DebugPrintf("ScriptPool::LoadReadMarks() : %s : short or damaged, all marks cleared.\n", readMarksPath_.c_str());
    in.Close();
    ClearReadMarks(0);
    return false;
  }
  const bool ok = in.Close();
  readMarksDirty_ = false;
  return ok;
}
