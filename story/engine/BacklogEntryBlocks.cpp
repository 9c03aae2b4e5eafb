#include "story/engine/BacklogEntryBlocks.h"

#include <new>

BacklogEntry* BacklogEntryBlocks::PushBack() {
  const size_t slot = size_ % kBlockEntries;
  if (slot == 0 && size_ / kBlockEntries == blocks_.size()) {
    // Left uninitialised: each entry is built when it is added.
    blocks_.push_back(std::unique_ptr<Block>(new Block));
  }
  // Every member starts itself: nothing to clear first.
  BacklogEntry* e = ::new (blocks_[size_ / kBlockEntries]->At(slot)) BacklogEntry;
  ++size_;
  return e;
}

void BacklogEntryBlocks::PopBack() {
  --size_;
  blocks_[size_ / kBlockEntries]->At(size_ % kBlockEntries)->~BacklogEntry();
  // A block with no entry left goes.
  if (size_ % kBlockEntries == 0) blocks_.pop_back();
}

void BacklogEntryBlocks::Clear() {
  while (size_ != 0) {
    --size_;
    blocks_[size_ / kBlockEntries]->At(size_ % kBlockEntries)->~BacklogEntry();
  }
  blocks_.clear();
}
