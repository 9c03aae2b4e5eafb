#include "runtime/stores/VariableStore.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "platform/DebugOutput.h"
#include "runtime/archive/ArchiveKeys.h"
#include "runtime/archive/Blowfish.h"
#include "runtime/base/Compression.h"
#include "runtime/stores/ParameterStore.h"
#include "runtime/io/SystemUtilities.h"
#include "runtime/stores/LineBlock.h"
#include "runtime/stores/LineEnds.h"
#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/ScriptSave.h"

VariableStore* systemVariables = nullptr;
VariableStore* storyVariables = nullptr;

namespace {

constexpr const char* kBeginVariables = "<begin variables>";
constexpr const char* kEndVariables = "<end variables>";

// Far above any real store; keeps a garbled size from asking for the moon.
constexpr uint32_t kMaxTextSize = 64u << 20;

}  // namespace

VariableStore::VariableStore(const std::string& directory, const std::string& fileName) {
  SetFile(directory, fileName);
}

VariableStore::~VariableStore() {
  if (fileBacked_ && changed_) Save();
}

void VariableStore::SetFile(const std::string& directory, const std::string& fileName) {
  path_ = directory;
  if (path_.empty() || (path_.back() != '/' && path_.back() != '\\')) path_ += '/';
  path_ += fileName;
}

void VariableStore::Set(const std::string& name, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  Insert(name, text);
}

void VariableStore::Insert(const std::string& name, const std::string& value) {
  entries_.Put(name, value);
  changed_ = true;
}

void VariableStore::Remove(const std::string& name) {
  if (entries_.Erase(name)) changed_ = true;
}

void VariableStore::Clear() {
  if (!entries_.Empty()) changed_ = true;
  entries_.Clear();
}

void VariableStore::EraseRange(const std::string& prefix) {
  if (prefix.empty()) return;
  if (entries_.ErasePrefix(prefix)) changed_ = true;
}

int VariableStore::Get(const std::string& name, std::string& out) const {
  const std::string* value = entries_.Find(name);
  if (value == nullptr) {
    out.clear();
    return -1;
  }
  out = *value;
  return 0;
}

int VariableStore::GetInt(const std::string& name, int& out) const {
  const std::string* value = entries_.Find(name);
  if (value == nullptr) {
    out = 0;
    return -1;
  }
  out = ParseLeadingInt(*value);
  return 0;
}

bool VariableStore::Exists(const std::string& name) const { return entries_.Find(name) != nullptr; }

uint32_t VariableStore::SerializedSize() const {
  uint64_t size = 1;
  for (const auto& [name, value] : entries_.Items()) size += name.size() + value.size() + 2;
  return static_cast<uint32_t>(size);
}

std::string VariableStore::Serialize() const {
  std::string text;
  text.reserve(SerializedSize());
  for (const auto& [name, value] : entries_.Items()) {
    text += name;
    text += '\t';
    text += value;
    text += '\n';
  }
  text += '\0';
  return text;
}

namespace {

// Lines of "name<TAB>value<LF>" up to the first zero byte. Further TABs of a
// line are dropped; a line without a TAB is dropped. With bothNeeded (the
// plain form) a pair needs a name and a value.
template <typename Insert>
int ParseText(const char* bytes, size_t length, bool bothNeeded, Insert insert) {
  int inserted = 0;
  std::string name, value;
  bool afterTab = false;
  for (size_t i = 0; i < length && bytes[i] != '\0'; ++i) {
    char c = bytes[i];
    if (c == '\n') {
      if (afterTab && (!bothNeeded || (!name.empty() && !value.empty()))) {
        insert(name, value);
        ++inserted;
      }
      name.clear();
      value.clear();
      afterTab = false;
    } else if (c == '\t') {
      afterTab = true;
    } else if (afterTab) {
      value += c;
    } else {
      name += c;
    }
  }
  return inserted;
}

}  // namespace

const std::vector<uint8_t>& VariableStore::Key() const { return hasKey_ ? key_ : CurrentKeys().store; }

int VariableStore::Load() {
  if (encrypted_) return LoadEncrypted(Key().data(), static_cast<int>(Key().size())) ? 1 : -1;
  int inserted = 0;
  return LoadPlain(inserted) ? inserted : -1;
}

int VariableStore::Save() {
  if (encrypted_) {
    if (!changed_) return 1;
    if (!SaveEncrypted(Key().data(), static_cast<int>(Key().size()))) return 0;
    changed_ = false;
    return 1;
  }
  if (!SavePlain()) return 0;
  changed_ = false;
  return 1;
}

void VariableStore::SetKey(const void* key, int length) {
  hasKey_ = true;
  key_.assign(static_cast<const uint8_t*>(key), static_cast<const uint8_t*>(key) + (key ? length : 0));
}

bool VariableStore::LoadPlain(int& inserted) {
  std::string bytes;
  if (!ReadWholeFile(path_, bytes, kMaxTextSize)) return false;
  Clear();
  SortedVariables::Batch batch(entries_);
  inserted = ParseText(bytes.data(), bytes.size(), true,
                       [&batch](const std::string& name, const std::string& value) { batch.Put(name, value); });
  // Each pair read is a change, as Insert would mark it.
  if (inserted > 0) changed_ = true;
  return true;
}

bool VariableStore::SavePlain() {
  std::string text = Serialize();
  text.pop_back();  // the plain form has no closing zero byte
  return WriteWholeFile(path_.c_str(), text.data(), static_cast<uint32_t>(text.size())) == 0;
}

bool VariableStore::SaveEncrypted(const uint8_t* key, int keyLength) {
  const std::string text = Serialize();
  const uint32_t size = static_cast<uint32_t>(text.size());
  const uint32_t room = static_cast<uint32_t>(compressBound(size));
  std::vector<uint8_t> block(4 + room + 8, 0);
  const int32_t packed = Deflate(text.data(), size, block.data() + 4, room);
  if (packed < 0) return false;
  for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(size >> (8 * i));
  block.resize((4 + static_cast<size_t>(packed) + 7) / 8 * 8);
  if (key != nullptr && keyLength > 0) BlowfishCipher(key, keyLength).EncryptBlocks(block.data(), block.size() / 8);
  return WriteWholeFile(path_.c_str(), block.data(), static_cast<uint32_t>(block.size())) == 0;
}

bool VariableStore::LoadEncrypted(const uint8_t* key, int keyLength) {
  const int32_t fileSize = GetFileSizeByName(path_.c_str());
  // Four size bytes and the shortest zlib stream make at least one block;
  // anything shorter is what an interrupted write leaves.
  if (fileSize < 8) return false;
  // The size word, the biggest text deflated and the padding to a block: a
  // longer file is no store, and reading it would cost its whole size twice.
  const uint64_t largest = 4 + compressBound(kMaxTextSize) + 8;
  if (static_cast<uint64_t>(fileSize) > largest) {
    DebugPrintf("VariableStore::Load() : %s is larger than a store can be.\n", path_.c_str());
    return false;
  }
  const bool enciphered = key != nullptr && keyLength > 0;
  if (enciphered && fileSize % 8 != 0) return false;
  std::string bytes;
  if (!ReadWholeFile(path_, bytes, static_cast<size_t>(fileSize)) || bytes.size() != static_cast<size_t>(fileSize))
    return false;
  std::vector<uint8_t> block(bytes.begin(), bytes.end());
  if (enciphered) BlowfishCipher(key, keyLength).DecryptBlocks(block.data(), block.size() / 8);
  const uint32_t size = block[0] | block[1] << 8 | block[2] << 16 | static_cast<uint32_t>(block[3]) << 24;
  // Deflate packs at most about 1032 bytes into one, so a size beyond that
  // ratio cannot be true and is not worth the memory.
  const uint64_t possible = static_cast<uint64_t>(fileSize) * 1040 + 64;
  if (size < 1 || size > kMaxTextSize || size > possible) return false;
  std::vector<char> text(size, '\0');
  if (Inflate(block.data() + 4, static_cast<uint32_t>(block.size() - 4), text.data(), size) < 0) return false;
  entries_.Clear();
  SortedVariables::Batch batch(entries_);
  ParseText(text.data(), text.size(), false,
            [&batch](const std::string& name, const std::string& value) { batch.Put(name, value); });
  batch.Finish();
  changed_ = false;
  return true;
}

bool VariableStore::WriteTo(ScriptSave& stream) const {
  // One block for the whole list: the stream takes it in one call.
  LineBlock block;
  block.Add(kBeginVariables);
  for (const auto& [name, value] : entries_.Items()) block.Add(name, value);
  block.Add(kEndVariables);
  return stream.WriteLines(block.View());
}

bool VariableStore::ReadFrom(ScriptLoad& stream) {
  std::string_view line;
  if (!stream.ReadLineView(line) || line != kBeginVariables) return true;
  const std::string_view end = kEndVariables;
  size_t read = 0;
  // A body in memory tells how many lines the block has: room for them at
  // once, not a move of every pair each time the list doubles.
  std::string_view rest;
  size_t linesLeft = 0;
  if (stream.PeekRest(rest, linesLeft)) {
    const size_t at = rest.find(end);
    if (at != std::string_view::npos) entries_.Reserve(std::min(line_ends::Count(rest.substr(0, at)), kMaxReadVariables));
  }
  // A save lists its names in order: the batch appends them as they come.
  SortedVariables::Batch batch(entries_);
  while (stream.ReadLineView(line) && line != end) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    // The pairs read before stay.
    if (++read > kMaxReadVariables) return false;
    changed_ = true;
    batch.Put(line.substr(0, tab), line.substr(tab + 1));
  }
  return true;
}
