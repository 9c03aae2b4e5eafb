// The backlog's entries, oldest first, held in blocks of kBlockEntries built
// in place: a load of thousands of entries asks the heap for a block per
// kBlockEntries entries, not for each one.
//
// A loaded entry that is read later (PushDeferred) is held as a small record
// (its number and a view of its lines in a shared body) and built, deferred
// (BacklogEntry::Defer), only when At first asks for it; a load that reads
// few entries then builds few. Every entry, built or not, counts in Size.
//
// The store owns its entries, their blocks and a share of the body that its
// records view, dropped once no record is left unbuilt. Entries are added and
// taken away only at the newest end, so an entry's address stays the same
// from its PushBack (or its first At) until its PopBack or Clear, which
// destroy it; a block is freed once it holds no entry. Views of entries die
// with them. Main thread only: At builds in a const store.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "story/engine/BacklogEntry.h"

class BacklogLoadedBody;

class BacklogEntryBlocks {
 public:
  static constexpr size_t kBlockEntries = 64;

  BacklogEntryBlocks() = default;
  ~BacklogEntryBlocks() { Clear(); }
  BacklogEntryBlocks(const BacklogEntryBlocks&) = delete;
  BacklogEntryBlocks& operator=(const BacklogEntryBlocks&) = delete;

  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // index < Size(); builds a held record first.
  BacklogEntry* At(size_t index) const {
    Block& block = *blocks_[index / kBlockEntries];
    const size_t slot = index % kBlockEntries;
    if (!block.IsBuilt(slot)) [[unlikely]]
      return Build(block, slot);
    return block.At(slot);
  }
  // Null when empty.
  BacklogEntry* Back() const { return size_ == 0 ? nullptr : At(size_ - 1); }
  // A new empty entry at the newest end.
  BacklogEntry* PushBack();
  // A new entry at the newest end, held as a record until At asks for it,
  // then built as an entry with this number deferred to run, a run of
  // body's lines (under 4 GiB). A body other than the one the held records
  // view has those records built first.
  void PushDeferred(const std::shared_ptr<BacklogLoadedBody>& body, int32_t number, std::string_view run) {
    // A load pushes thousands in a row: here, not through a call each.
    if (body_ != body) [[unlikely]]
      Hold(body);
    const size_t slot = size_ % kBlockEntries;
    Grow().records[slot] = Record{run.data(), static_cast<uint32_t>(run.size()), number};
    ++unbuilt_;
  }
  // Destroys the newest entry, or drops its record; the store must not be
  // empty.
  void PopBack();
  // Destroys every entry, newest first, and frees the blocks.
  void Clear();
  void Swap(BacklogEntryBlocks& other) noexcept {
    blocks_.swap(other.blocks_);
    std::swap(size_, other.size_);
    body_.swap(other.body_);
    std::swap(unbuilt_, other.unbuilt_);
  }

 private:
  // A held entry: what Defer is given.
  struct Record {
    const char* run;
    uint32_t runSize;
    int32_t number;
  };
  // Room for kBlockEntries entries; a slot holds a built entry where its
  // bit is set, a record where the store holds one unbuilt, else nothing.
  struct Block {
    BacklogEntry* At(size_t slot) { return reinterpret_cast<BacklogEntry*>(bytes + slot * sizeof(BacklogEntry)); }
    bool IsBuilt(size_t slot) const { return (built >> slot & 1u) != 0; }
    alignas(BacklogEntry) std::byte bytes[kBlockEntries * sizeof(BacklogEntry)];
    Record records[kBlockEntries];
    uint64_t built = 0;
  };
  static_assert(kBlockEntries <= 64, "one bit of Block::built per slot");

  // The entry of a record, built in its slot.
  BacklogEntry* Build(Block& block, size_t slot) const;
  // The slot of a new newest entry, its block made where it is the first.
  Block& Grow() {
    const size_t slot = size_ % kBlockEntries;
    if (slot == 0 && size_ / kBlockEntries == blocks_.size()) [[unlikely]]
      AddBlock();
    Block& block = *blocks_[size_ / kBlockEntries];
    block.built &= ~(uint64_t{1} << slot);
    ++size_;
    return block;
  }
  // One more block at the end, its slots left uninitialised: each entry is
  // built when it is added or first asked for.
  void AddBlock();
  // Makes body the one the held records view, building those of another first.
  void Hold(const std::shared_ptr<BacklogLoadedBody>& body);
  // One record fewer unbuilt: the body goes with the last.
  void Unhold() const {
    if (--unbuilt_ == 0) body_.reset();
  }

  std::vector<std::unique_ptr<Block>> blocks_;
  size_t size_ = 0;
  // Built on demand by a const At: the records' body and how many are left.
  mutable std::shared_ptr<BacklogLoadedBody> body_;
  mutable size_t unbuilt_ = 0;
};
