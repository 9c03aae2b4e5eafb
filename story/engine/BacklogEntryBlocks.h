// The backlog's entries, oldest first, held in blocks of kBlockEntries built
// in place: a load of thousands of entries asks the heap for a block per
// kBlockEntries entries, not for each one.
//
// The store owns its entries and their blocks. Entries are added and taken
// away only at the newest end, so an entry's address stays the same from
// its PushBack until its PopBack or Clear, which destroy it; a block is
// freed once it holds no entry. Views of entries die with them. Main thread
// only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "story/engine/BacklogEntry.h"

class BacklogEntryBlocks {
 public:
  static constexpr size_t kBlockEntries = 64;

  BacklogEntryBlocks() = default;
  ~BacklogEntryBlocks() { Clear(); }
  BacklogEntryBlocks(const BacklogEntryBlocks&) = delete;
  BacklogEntryBlocks& operator=(const BacklogEntryBlocks&) = delete;

  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // index < Size().
  BacklogEntry* At(size_t index) const { return blocks_[index / kBlockEntries]->At(index % kBlockEntries); }
  // Null when empty.
  BacklogEntry* Back() const { return size_ == 0 ? nullptr : At(size_ - 1); }
  // A new empty entry at the newest end.
  BacklogEntry* PushBack();
  // Destroys the newest entry; the store must not be empty.
  void PopBack();
  // Destroys every entry, newest first, and frees the blocks.
  void Clear();
  void Swap(BacklogEntryBlocks& other) noexcept {
    blocks_.swap(other.blocks_);
    std::swap(size_, other.size_);
  }

 private:
  // Room for kBlockEntries entries; which of them are built the store knows.
  struct Block {
    BacklogEntry* At(size_t slot) { return reinterpret_cast<BacklogEntry*>(bytes + slot * sizeof(BacklogEntry)); }
    alignas(BacklogEntry) std::byte bytes[kBlockEntries * sizeof(BacklogEntry)];
  };

  std::vector<std::unique_ptr<Block>> blocks_;
  size_t size_ = 0;
};
