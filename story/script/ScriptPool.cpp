/*
 * Parses script entries of an archive into one list of commands and keeps their labels, source
 * lines and the read marks of messages. A load passes from LoadFromArchive through LoadEntry and
 * LoadStream to ParseBuffer, which feeds ParseLine line by line; a command's OnLoad may enter the
 * same path again for an include, whose commands join the same list. Nested loads share the stack
 * of open names, the cursor and one budget, and once overBudget_ is set, further entries and
 * commands are refused. The read marks are loaded before the first script is parsed and written
 * back by SaveReadMarks, at the latest by the destructor.
 */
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

namespace {

// The offset of the first blank or tab in [p, p + n), n when there is none.
// Eight bytes at a time: a zero byte of x ^ pattern marks a match, and the
// lowest marked byte is always a true one.
size_t FindSeparator(const char* p, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    // Copied through memcpy because p + i may be unaligned.
    std::memcpy(&x, p + i, 8);
    const uint64_t blank = x ^ (kOnes * ' '), tab = x ^ (kOnes * '\t');
    const uint64_t hit = ((blank - kOnes) & ~blank & kHigh) | ((tab - kOnes) & ~tab & kHigh);
    // The first character is the lowest byte of a little-endian word, so the lowest mark is the
    // first match. In "ab cdefg" that is bit 23, and 23 >> 3 gives offset 2. A borrow can wrongly
    // mark a byte above a true match, which is why only the lowest mark is used.
    if (hit != 0) return i + static_cast<size_t>(__builtin_ctzll(hit) >> 3);
  }
  for (; i < n; ++i) {
    if (p[i] == ' ' || p[i] == '\t') return i;
  }
  return n;
}

}  // namespace

ScriptPool::ScriptPool(ScriptEngineInterface* owner) : owner_(owner) {
  // The prototypes live on the heap even if another pool is parsing now.
  CommandArena::Scope heap(nullptr);
  if (owner_ != nullptr) {
    for (const KeywordEntry& k : owner_->Keywords()) keywordTable_[k.keyword] = k.make(owner_);
  }
  int id = 0;
  for (auto& [keyword, prototype] : keywordTable_) {
    prototype->SetTypeId(id++);
    // Open addressing: a keyword whose slot is taken moves to the next free one, wrapping at the
    // end. FindPrototype has to probe in the same way or it would miss such a keyword.
    size_t slot = KeywordHash(keyword);
    while (keywordIndex_[slot].prototype != nullptr) slot = (slot + 1) % kKeywordSlots;
    keywordIndex_[slot] = {keyword, prototype.get()};
  }
  auto find = [this](const char* k) -> Command* {
    auto it = keywordTable_.find(k);
    return it == keywordTable_.end() ? nullptr : it->second.get();
  };
  commentPrototype_ = find(";");
  if (Command* c = find(".stage")) stageTypeId_ = c->GetTypeId();
  if (Command* c = find(".message")) messageTypeId_ = c->GetTypeId();
  ClearReadMarks(0);
}

// OnUnload runs for each command while the whole list still exists; only then are the commands
// destroyed, and the prototypes after them.
ScriptPool::~ScriptPool() {
  SaveReadMarks();
  for (auto& c : commands_) c->OnUnload(this);
  commands_.clear();
  keywordTable_.clear();
}

bool ScriptPool::LoadFromArchive(int archive, const char* entryName, bool keepName) {
  if (entryName == nullptr || !IsArchiveEntryName(entryName)) {
    DebugPrintf("ScriptPool::LoadFromArchive() : ERROR : bad entry name [%s].\n", entryName ? entryName : "");
    Charge(kEntryOpenCost, entryName ? entryName : "");
    return false;
  }
  return LoadEntry(GetArchive(archive), entryName, keepName);
}

bool ScriptPool::LoadEntry(DataSource* source, const char* entryName, bool keepName) {
  if (source == nullptr || entryName == nullptr || overBudget_) return false;
  std::string key(entryName);
  // Names are compared in ASCII lower case, so an entry that includes itself in other letter case
  // is still found as a cycle. Only entries being read now are in parsing_: including the same
  // entry twice in a row is allowed.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  // A refused include cost a look-up as dear as opening a small entry:
  // counted, so a tree of includes that all fail stays within the caps too.
  if (std::find(parsing_.begin(), parsing_.end(), key) != parsing_.end()) {
    DebugPrintf("ScriptPool::LoadEntry() : ERROR : %s is already being read (include cycle).\n", entryName);
    Charge(kEntryOpenCost, entryName);
    return false;
  }
  // parsing_ holds the entries around this one, so the outermost entry sees size 0 and
  // kMaxIncludeDepth levels of includes fit below it.
  if (static_cast<int>(parsing_.size()) > kMaxIncludeDepth) {
    DebugPrintf("ScriptPool::LoadEntry() : ERROR : %s : includes nested too deep.\n", entryName);
    Charge(kEntryOpenCost, entryName);
    return false;
  }
  if (!source->OpenEntry(entryName)) {
    Charge(kEntryOpenCost, entryName);
    return false;
  }
  // Pushed before the parse because ParseBuffer takes the source name from the top of this stack.
  parsing_.push_back(key);
  const bool ok = LoadStream(source, keepName);
  parsing_.pop_back();
  source->CloseEntry();
  // False does not mean that nothing was added: commands parsed before the budget ran out stay in
  // the pool.
  return ok && !overBudget_;
}

bool ScriptPool::LoadStream(DataSource* source, bool keepName) {
  if (source == nullptr) return false;
  if (!keepName) scriptName_ = source->GetEntryName();
  const uint32_t size = source->Size();
  ++entriesOpened_;
  // Opening the entry cost as much as reading this many bytes of it.
  if (!Charge(std::max<uint64_t>(size, kEntryOpenCost), source->GetEntryName())) return false;
  if (size < 1) return false;
  // The whole entry is read before parsing starts, so an include that opens another entry of the
  // same source leaves this text untouched.
  std::vector<char> buffer(size);
  if (source->Read(buffer.data(), size) != static_cast<int32_t>(size)) return false;
  // Happens once per pool, for the first entry with a usable name; later loads find the path set
  // and keep the marks. The extension is replaced, "abc.txt" giving "abc.tbr", and SaveDirectory
  // is put in front as it stands, so it must bring its own separator.
  if (readMarksPath_.empty() && !quillmoFDConstants::SaveDirectory.empty() && IsArchiveEntryName(scriptName_)) {
    const size_t dot = scriptName_.rfind('.');
    SetReadMarksPath(quillmoFDConstants::SaveDirectory + scriptName_.substr(0, dot) + ".tbr");
    LoadReadMarks();
  }
  ParseBuffer(buffer.data(), buffer.size());
  return true;
}

bool ScriptPool::Charge(uint64_t cost, const std::string& entryName) {
  // Comparing with what is left, not with a sum, keeps a huge cost from wrapping around.
  // parsedBytes_ grows only after this check, so the subtraction cannot go below zero.
  if (overBudget_ || cost > kMaxParsedBytes - parsedBytes_) {
    if (!overBudget_)
      DebugPrintf("ScriptPool::LoadStream() : ERROR : %s : more than %llu bytes of script in all, load refused.\n",
                  entryName.c_str(), static_cast<unsigned long long>(kMaxParsedBytes));
    overBudget_ = true;
    return false;
  }
  parsedBytes_ += cost;
  return true;
}

void ScriptPool::ParseBuffer(const char* data, size_t size) {
  CommandArena::Scope scope(&arena_);
  const std::string entry = parsing_.empty() ? std::string() : parsing_.back();
  auto known = std::find(sourceNames_.begin(), sourceNames_.end(), entry);
  // Each name is stored once and a source line holds only its index, so an entry included many
  // times adds no strings here.
  if (known == sourceNames_.end()) known = sourceNames_.insert(sourceNames_.end(), entry);
  // A stack, because an include parsed during OnLoad counts its own lines; when it is popped, the
  // outer entry goes on counting where it was.
  cursor_.push_back({static_cast<int32_t>(known - sourceNames_.begin()), 0});
  std::string withoutCr;
  size_t start = 0;
  while (start < size && !overBudget_) {
    const char* begin = data + start;
    const size_t rest = size - start;
    const char* feed = static_cast<const char*>(std::memchr(begin, '\n', rest));
    size_t length = feed ? static_cast<size_t>(feed - begin) : rest;
    // A NUL ends a line as a feed does: "ab\0cd" followed by a feed is parsed as the two lines
    // "ab" and "cd", each raising the line number.
    if (const void* nul = std::memchr(begin, '\0', length)) length = static_cast<size_t>(static_cast<const char*>(nul) - begin);
    std::string_view line(begin, length);
    // The usual CR before the feed is cut off; only a CR inside a line costs a copy.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) {
      withoutCr.assign(line);
      withoutCr.erase(std::remove(withoutCr.begin(), withoutCr.end(), '\r'), withoutCr.end());
      line = withoutCr;
    }
    ++cursor_.back().line;
    // The count goes on past kKeptDroppedLines while the list stops growing. Lines refused for
    // lack of budget are not counted as dropped.
    if (!ParseLine(line) && !overBudget_ && ++droppedCount_ <= kKeptDroppedLines) {
      const size_t end = FindSeparator(line.data(), line.size());
      dropped_.emplace_back(cursor_.back(), std::string(line.substr(0, std::min<size_t>(end, 64))));
    }
    start += length + 1;
  }
  cursor_.pop_back();
}

// A line starting with ';' becomes a command of its own, with the whole line as its single
// parameter, and so takes up a position in the list. Any other line goes to ParseWords. False
// means that the line was dropped.
bool ScriptPool::ParseLine(std::string_view line) {
  CommandArena::Scope scope(&arena_);
  if (!line.empty() && line[0] == ';') {
    if (commentPrototype_ == nullptr || !RoomForCommand()) return false;
    std::unique_ptr<Command> c = commentPrototype_->Create();
    words_.assign(1, line);
    c->SetParameters(words_);
    commands_.push_back(std::move(c));
    // commandSources_ grows in step with commands_, so one position indexes both. It has to be
    // pushed before OnLoad, which may append further commands.
    commandSources_.push_back(Here());
    return true;
  }
  return ParseWords(line);
}

// Mixes the length with the second and last characters; a keyword of one character uses that one
// for both. For ".stage" this is 6 * 31 + 115 * 7 + 101 = 1092, taken modulo kKeywordSlots.
size_t ScriptPool::KeywordHash(std::string_view keyword) {
  if (keyword.empty()) return 0;
  const auto first = static_cast<unsigned char>(keyword[keyword.size() > 1 ? 1 : 0]);
  const auto last = static_cast<unsigned char>(keyword.back());
  return (keyword.size() * 31u + first * 7u + last) % kKeywordSlots;
}

Command* ScriptPool::FindPrototype(std::string_view keyword) const {
  // Fewer keywords than slots: a probe always meets an empty slot.
  for (size_t slot = KeywordHash(keyword);; slot = (slot + 1) % kKeywordSlots) {
    const KeywordSlot& s = keywordIndex_[slot];
    if (s.prototype == nullptr) return nullptr;
    if (s.keyword == keyword) return s.prototype;
  }
}

bool ScriptPool::ParseWords(std::string_view line) {
  // The keyword: up to the first blank or tab; an empty one drops the line.
  const size_t end = FindSeparator(line.data(), line.size());
  const std::string_view keyword = line.substr(0, end);
  // True here means that there is nothing to report: empty lines, lines starting with a blank or
  // tab and a lone "*" add no command and do not count as dropped.
  if (keyword.empty() || keyword == "*") return true;
  Command* prototype = FindPrototype(keyword);
  if (prototype == nullptr || !RoomForCommand()) return false;
  // The parameters: every single blank or tab ends a word; "*" is the empty word.
  words_.clear();
  // Separators are not merged, so parameters keep their places: ".x a  *" gives "a", "" and "",
  // and a blank at the end of a line adds one more empty word. A keyword with no separator after
  // it has no parameters at all.
  if (end < line.size()) {
    size_t start = end + 1;
    for (;;) {
      const size_t i = start + FindSeparator(line.data() + start, line.size() - start);
      const std::string_view word = line.substr(start, i - start);
      words_.push_back(word == "*" ? std::string_view() : word);
      if (i == line.size()) break;
      start = i + 1;
    }
  }
  std::unique_ptr<Command> c = prototype->Create();
  // Must come before OnLoad: an include parsed there refills words_, which all lines share.
  c->SetParameters(words_);
  commands_.push_back(std::move(c));
  commandSources_.push_back(Here());
  const int p = static_cast<int>(commands_.size()) - 1;
  // OnLoad may parse an include into this pool: take the command by position.
  commands_[p]->OnLoad(this);
  // Links each stage command to the following one: with stages at 3 and 9, parsing the second
  // calls SetPreloadIndex(9) on command 3. lastStageIndex_ carries over between entries, so the
  // chain runs through includes too.
  if (commands_[p]->GetTypeId() == stageTypeId_) {
    if (lastStageIndex_ >= 0) commands_[lastStageIndex_]->SetPreloadIndex(p);
    lastStageIndex_ = p;
  }
  return true;
}

bool ScriptPool::RoomForCommand() {
  if (!overBudget_ && commands_.size() < static_cast<size_t>(kMaxCommands)) return true;
  if (!overBudget_)
    DebugPrintf("ScriptPool::ParseLine() : ERROR : %s : more than %d commands, load refused.\n", CurrentSource().c_str(),
                kMaxCommands);
  // Ends the load as a whole, not just this line: the ParseBuffer loops of all nested entries stop
  // on this flag. It also keeps the message above to a single appearance.
  overBudget_ = true;
  return false;
}

// Gives "name:line", with an empty name for a negative entry. Lines count from 1, since
// ParseBuffer raises the number before it parses the line.
std::string ScriptPool::Describe(const SourceLine& at) const {
  const std::string name = at.entry >= 0 ? sourceNames_[static_cast<size_t>(at.entry)] : std::string();
  return name + ":" + std::to_string(at.line);
}

std::string ScriptPool::SourceOf(int position) const {
  if (position < 0 || position >= static_cast<int>(commandSources_.size())) return std::string();
  return Describe(commandSources_[static_cast<size_t>(position)]);
}

std::string ScriptPool::CurrentSource() const { return Describe(Here()); }

std::vector<std::pair<std::string, std::string>> ScriptPool::DroppedLines() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [at, keyword] : dropped_) out.emplace_back(Describe(at), keyword);
  return out;
}

void ScriptPool::AddLabel(const std::string& name, int position) {
  // A negative position stands for the newest command. ParseWords appends a command before calling
  // its OnLoad, so a label added from there without a position points at that very command, unless
  // an include has appended others first.
  if (position < 0) position = static_cast<int>(commands_.size()) - 1;
  if (position < 0) {
    warningLog.Printf("ScriptPool::AddLabel() : WARNING : ラベル %s のインデックス %d が正しくありません.\n", name.c_str(),
                      -1);
    return;
  }
  if (labels_.count(name) != 0) {
    warningLog.Printf("ScriptPool::AddLabel() : WARNING : ラベル %s が重複しています.\n", name.c_str());
    // The last definition of a duplicate label wins, after a warning.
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

// Looks from start on, start included, and gives the number of the first message command, or -1
// when none follows.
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
    // Compares commands of every type, not only messages; when several share a number, the lowest
    // position wins.
    if (commands_[i]->GetNumber() == number) return i;
  }
  return -1;
}

// Searches backwards with position itself included: with stages at 3 and 9, position 9 gives 9, 8
// gives 3 and 2 gives -1.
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
  // Verify stands left of && so that it runs for every command, even after one has failed.
  for (const auto& c : commands_) all = c->Verify() && all;
  return all;
}

void ScriptPool::ClearReadMarks(uint8_t fill) {
  readMarks_.fill(fill);
  // A fill alone counts as unchanged, so SaveReadMarks does not write it to the file.
  readMarksDirty_ = false;
}

void ScriptPool::SetReadMark(int number, bool read) {
  if (number < 0 || number > 65535) return;
  // One bit per message number, highest bit first: number 10 is byte 1, mask 0x20. The limit of
  // 65535 leads to byte 8191, so the array needs at least 8192 bytes. IsRead must use the same
  // layout.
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

// Without a path there is nowhere to write and the result is false; with unchanged marks it is
// true and the file is not touched. After a failed write the marks stay dirty, so a later call
// tries again.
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

// Clears the marks first, so a file that cannot be opened leaves all messages unread. LoadStream
// ignores the result: a script without a marks file still loads.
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
    // Only empty steps in a row count; any output starts the count again, so the loop ends even
    // when the input gives nothing more.
    emptySteps = n == 0 ? emptySteps + 1 : 0;
    got += n;
  }
  if (got < static_cast<uint32_t>(kReadMarkBytes)) {
    DebugPrintf("ScriptPool::LoadReadMarks() : %s : short or damaged, all marks cleared.\n", readMarksPath_.c_str());
    in.Close();
    // Drops the part already inflated, so the marks are either complete or all clear.
    ClearReadMarks(0);
    return false;
  }
  const bool ok = in.Close();
  readMarksDirty_ = false;
  return ok;
}
