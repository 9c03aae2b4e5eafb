// The base of every script command. The pool makes one prototype per keyword
// and, for each script line, a fresh command from it (Create), hands it the
// line's words (SetParameters), appends it and lets it act at load time
// (OnLoad). The engine runs it (Exec) whenever the script reaches its line.
//
// A command belongs to its pool; the owner engine is a view. Commands keep
// their converted words in their own fields: a wrong word count is reported
// (ReportError) and the command stays with its start values. The words handed
// to SetParameters are views that live only for that call.
//
// Storage: a command made while a pool parses lives in that pool's arena
// (CommandArena), any other on the heap; delete knows which, so owners treat
// both alike. The pool deletes its commands before its arena.
#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "story/script/ScriptEngineInterface.h"

class ScriptPool;

// The words of one script line after the keyword.
using CommandWords = std::span<const std::string_view>;

class Command {
 public:
  explicit Command(ScriptEngineInterface* owner) : owner_(owner) {}
  virtual ~Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  virtual void SetParameters(CommandWords params);
  // False ends the running script (".end", ".chain").
  virtual bool Exec();
  virtual bool Preload();
  // A new command of the same class, owner and type id, without parameters.
  virtual std::unique_ptr<Command> Create() const = 0;
  // A full copy; only ".stage" makes one.
  virtual std::unique_ptr<Command> Duplicate() const;
  void SetTypeId(int id) { typeId_ = id; }
  int GetTypeId() const { return typeId_; }
  virtual int GetPreloadIndex() const;
  virtual void SetPreloadIndex(int index);
  // The statement number of ".message", ".movie" (and ".select", always -1).
  virtual int GetNumber() const;
  virtual void SetNumber(int number);
  virtual bool OnLoad(ScriptPool* pool);
  virtual bool OnUnload(ScriptPool* pool);
  virtual bool HasNumber(int number) const;
  virtual bool Verify() const;
  // Formats at most 255 characters; always to the debug output, and in a box
  // captioned "スクリプトエラー" only while the owner has no current pool.
  void ReportError(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  virtual void Dump() const;
  ScriptEngineInterface* GetOwner() const { return owner_; }

 protected:
  // The word at index i as a number: the default when the line is shorter,
  // the word empty or no number.
  static int NumberAt(CommandWords words, std::size_t i, int defaultValue);
  // The helper of every Create: a T of the same owner and type id.
  template <class T>
  std::unique_ptr<Command> Make() const {
    auto c = std::make_unique<T>(owner_);
    c->SetTypeId(typeId_);
    return c;
  }

 private:
  int typeId_ = -1;
  ScriptEngineInterface* owner_;
};
