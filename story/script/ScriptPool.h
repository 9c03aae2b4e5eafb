// One loaded script: the parser of the script language, the commands of one
// main script and everything it includes, its labels, the ".stage" preload
// chain and the read marks (one bit per message number 0-65535, kept in a
// ".tbr" file in the save directory).
//
// Ownership: the pool owns its prototypes and commands; the owner engine is a
// view. Main thread only. A whole entry is read into memory before parsing,
// so an include may open the same archive meanwhile. Includes nest at most
// kMaxIncludeDepth deep and never include a file that is being parsed; such
// an include is logged and skipped. One pool holds at most kMaxCommands
// commands and parses at most kMaxParsedBytes of script text in all, counted
// over every include (an entry included twice counts twice) as each is
// opened, and each entry opened counts at least kEntryOpenCost, what opening
// one costs (finding, reading, deciphering and inflating it), as does each
// include refused (missing, a cycle, too deep): past either cap
// the whole load fails, so a tree of includes, however small its files,
// cannot multiply its work past a few thousand entries. A failed
// load leaves the pool unusable: the engine deletes it or keeps its old pool.
//
// Parsing allocates little: words are views into the script bytes, and the
// commands of a parse live in the pool's arena.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/archive/ArchiveId.h"
#include "story/script/Command.h"
#include "story/script/CommandArena.h"

class DataSource;

class ScriptPool {
 public:
  static constexpr int kReadMarkBytes = 8192;
  static constexpr int kMaxIncludeDepth = 32;
  // Far above a real script (a few thousand lines a file), far below what
  // a hostile include tree would build.
  static constexpr int kMaxCommands = 1 << 18;
  static constexpr uint64_t kMaxParsedBytes = 16u << 20;
  static constexpr uint64_t kEntryOpenCost = 4096;

  explicit ScriptPool(ScriptEngineInterface* owner);
  // Saves the read marks, unloads and deletes the commands.
  ~ScriptPool();
  ScriptPool(const ScriptPool&) = delete;
  ScriptPool& operator=(const ScriptPool&) = delete;

  // archive: 0 for the script archive. keepName: an include keeps the main
  // script's name, ".tbr" file and read marks.
  bool LoadFromArchive(int archive, const char* entryName, bool keepName);
  bool LoadFromArchive(ArchiveId archive, const char* entryName, bool keepName) {
    return LoadFromArchive(ArchiveNumber(archive), entryName, keepName);
  }
  bool LoadEntry(DataSource* source, const char* entryName, bool keepName);
  // Parses the entry open in source.
  bool LoadStream(DataSource* source, bool keepName);
  // Parses a block of script bytes as LoadStream does after reading them.
  void ParseBuffer(const char* data, size_t size);
  bool ParseLine(std::string_view line);

  void AddLabel(const std::string& name, int position);
  bool EraseLabel(const std::string& name);
  int FindLabel(const std::string& name) const;

  Command* GetCommand(int position) const;
  int GetNextMessageValue(int start) const;
  int FindCommandByValue(int number) const;
  int FindPrevStage(int position) const;
  bool IsMessageCommand(const Command* command) const;
  bool VerifyAll() const;
  int CommandCount() const { return static_cast<int>(commands_.size()); }
  const std::map<std::string, int>& Labels() const { return labels_; }

  void ClearReadMarks(uint8_t fill);
  void SetReadMark(int number, bool read);
  bool IsRead(int number) const;
  // A failed write keeps the marks marked changed, so a later save tries again.
  bool SaveReadMarks();
  bool LoadReadMarks();
  void SetReadMarksPath(const std::string& path) { readMarksPath_ = path; }
  const std::string& GetReadMarksPath() const { return readMarksPath_; }
  bool ReadMarksDirty() const { return readMarksDirty_; }
  // Script bytes parsed so far, includes counted each time (an entry below
  // kEntryOpenCost as that much); and whether a cap was met, which fails the
  // load.
  uint64_t ParsedBytes() const { return parsedBytes_; }
  // Entries opened so far, includes counted each time.
  uint64_t EntriesOpened() const { return entriesOpened_; }
  bool OverBudget() const { return overBudget_; }

  // Where the text came from, for a lint: "entry:line" (lines from 1; the
  // entry is empty for bytes parsed without one, the line 0 for a lone
  // ParseLine). SourceOf names a command's line, CurrentSource the line being
  // parsed now (a debug line written meanwhile belongs to it), DroppedLines
  // the first kKeptDroppedLines lines whose keyword is unknown, with that
  // keyword, and DroppedLineCount how many there were in all (a hostile
  // script may hold millions).
  static constexpr size_t kKeptDroppedLines = 1000;
  std::string SourceOf(int position) const;
  std::string CurrentSource() const;
  std::vector<std::pair<std::string, std::string>> DroppedLines() const;
  uint64_t DroppedLineCount() const { return droppedCount_; }

  const std::string& GetScriptName() const { return scriptName_; }
  int StageTypeId() const { return stageTypeId_; }
  int MessageTypeId() const { return messageTypeId_; }
  ScriptEngineInterface* GetOwner() const { return owner_; }

 private:
  struct SourceLine {
    int32_t entry = -1;  // index in sourceNames_
    int32_t line = 0;
  };
  std::string Describe(const SourceLine& at) const;
  SourceLine Here() const { return cursor_.empty() ? SourceLine{} : cursor_.back(); }

  // An open-addressed index over keywordTable_, so a line's keyword costs one
  // comparison instead of a walk down the tree.
  static constexpr size_t kKeywordSlots = 128;
  struct KeywordSlot {
    std::string_view keyword;
    Command* prototype = nullptr;
  };
  static size_t KeywordHash(std::string_view keyword);
  Command* FindPrototype(std::string_view keyword) const;
  bool ParseWords(std::string_view line);
  // False, with the debug line once, when another command would pass the cap.
  bool RoomForCommand();
  // Counts cost against the bytes' cap; false, with the debug line once, when
  // it would pass it.
  bool Charge(uint64_t cost, const std::string& entryName);

  std::map<std::string, std::unique_ptr<Command>, std::less<>> keywordTable_;
  std::array<KeywordSlot, kKeywordSlots> keywordIndex_{};
  Command* commentPrototype_ = nullptr;
  std::map<std::string, int> labels_;
  // Before commands_: destroyed after them.
  CommandArena arena_;
  std::vector<std::unique_ptr<Command>> commands_;
  ScriptEngineInterface* owner_;
  bool readMarksDirty_ = false;
  std::array<uint8_t, kReadMarkBytes> readMarks_{};
  std::string scriptName_;
  std::string readMarksPath_;
  int stageTypeId_ = -1;
  int messageTypeId_ = -1;
  int lastStageIndex_ = -1;
  uint64_t parsedBytes_ = 0;
  uint64_t entriesOpened_ = 0;
  bool overBudget_ = false;
  // The entries being parsed, outermost first.
  std::vector<std::string> parsing_;
  std::vector<std::string_view> words_;
  // Where each command and each dropped line stood; the line each running
  // ParseBuffer is at, innermost last.
  std::vector<std::string> sourceNames_;
  std::vector<SourceLine> commandSources_;
  std::vector<std::pair<SourceLine, std::string>> dropped_;
  uint64_t droppedCount_ = 0;
  std::vector<SourceLine> cursor_;
};
