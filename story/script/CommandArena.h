// Bump storage for the commands of one pool: a script of thousands of lines
// becomes a few large blocks instead of one heap block per line. Memory is
// handed out, never given back one piece at a time; all of it goes when the
// arena is destroyed, which must happen after every object in it has been
// destroyed.
//
// Full-size blocks of a destroyed arena are kept for the next one (up to
// kSpareBlocks, the rest go back to the heap): each ".chain" parses into a
// new pool, and memory the process already holds costs no page faults.
//
// While a Scope is alive, Command's operator new draws from its arena; scopes
// nest (an include parses inside its includer's scope) and each restores the
// one before it. Main thread only.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

class CommandArena {
 public:
  static constexpr std::size_t kBlockBytes = 32 * 1024;
  static constexpr std::size_t kSpareBlocks = 128;

  CommandArena() = default;
  ~CommandArena();
  CommandArena(const CommandArena&) = delete;
  CommandArena& operator=(const CommandArena&) = delete;

  // size bytes aligned for any object; a request above a block gets its own.
  void* Allocate(std::size_t size);
  std::size_t BlockCount() const { return blocks_.size() + oversized_.size(); }

  // The arena commands are made in now, or none (the heap).
  static CommandArena* Current();

  class Scope {
   public:
    explicit Scope(CommandArena* arena);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CommandArena* previous_;
  };

 private:
  // Full-size blocks first in use order; oversized ones apart.
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::vector<std::unique_ptr<std::byte[]>> oversized_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};
