// Named variables: text values by name with integer access, optionally kept
// in a file (plain lines, or compressed and enciphered as "system.dat").
// The names are kept sorted by their bytes (SortedVariables), which is the
// order every file lists them in. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/stores/SortedVariables.h"

class ScriptSave;
class ScriptLoad;

class VariableStore {
 public:
  VariableStore() = default;
  VariableStore(const std::string& directory, const std::string& fileName);
  virtual ~VariableStore();
  VariableStore(const VariableStore&) = delete;
  VariableStore& operator=(const VariableStore&) = delete;

  // The path becomes directory + separator + file name.
  void SetFile(const std::string& directory, const std::string& fileName);
  // A file-backed store saves itself on destruction when it changed.
  void SetFileBacked(bool on) { fileBacked_ = on; }
  // The file is compressed and enciphered rather than plain lines.
  void SetEncrypted(bool on) { encrypted_ = on; }
  // The key of the enciphered form instead of the program's store key; an
  // empty key leaves the block plain.
  void SetKey(const void* key, int length);

  void Set(const std::string& name, int value);
  void Set(const std::string& name, const std::string& value) { Insert(name, value); }
  void SetByKey(const std::string& name, int value) { Set(name, value); }
  // Replaces the value; an empty value removes the name. Marks the store changed.
  void Insert(const std::string& name, const std::string& value);
  // Each removal marks the store changed when it removed anything, so that
  // deletions reach the file too.
  void Remove(const std::string& name);
  void RemoveKey(const std::string& name) { Remove(name); }
  void Clear();
  void EraseRange(const std::string& prefix);

  // 0 when found, -1 (and "" or 0) when absent.
  int Get(const std::string& name, std::string& out) const;
  int GetInt(const std::string& name, int& out) const;
  bool Exists(const std::string& name) const;

  // Enciphered form: 1 on success, -1 on failure (the store stays as it was).
  // Plain form: the number of pairs read, -1 when the file cannot be read.
  int Load();
  // 1 when written or nothing changed, 0 when the write failed (the store
  // stays marked changed, so a later save tries again).
  int Save();

  bool SaveEncrypted(const uint8_t* key, int keyLength);
  bool LoadEncrypted(const uint8_t* key, int keyLength);

  // The text of the enciphered form: "name<TAB>value<LF>" per entry, then a zero byte.
  uint32_t SerializedSize() const;
  std::string Serialize() const;

  // The "<begin variables>" block of a save file. Reading stops with false
  // at the kMaxReadVariables + 1st variable line: a story keeps a few hundred,
  // and a file holding a million would cost seconds and a quarter of a
  // gigabyte before it could be refused.
  static constexpr size_t kMaxReadVariables = 65536;
  bool WriteTo(ScriptSave& stream) const;
  bool ReadFrom(ScriptLoad& stream);

  bool IsChanged() const { return changed_; }
  // Every pair, sorted by name; valid until the next change.
  const VariableList& Entries() const { return entries_.Items(); }
  const std::string& GetPath() const { return path_; }

 private:
  const std::vector<uint8_t>& Key() const;
  bool LoadPlain(int& inserted);
  bool SavePlain();

  SortedVariables entries_;
  std::string path_;
  std::vector<uint8_t> key_;
  bool hasKey_ = false;
  bool fileBacked_ = false;
  bool encrypted_ = false;
  bool changed_ = false;
};

// The global variables, kept in "system.dat", and the current story's
// variables, kept in save files. Null until the program objects create them.
extern VariableStore* systemVariables;
extern VariableStore* storyVariables;
