#include "story/engine/BacklogEntryBlocks.h"

#include <bit>
#include <new>

void BacklogEntryBlocks::AddBlock() { blocks_.push_back(std::unique_ptr<Block>(new Block)); }

BacklogEntry* BacklogEntryBlocks::PushBack() {
  const size_t slot = size_ % kBlockEntries;
  Block& block = Grow();
  // Every member starts itself: nothing to clear first.
  BacklogEntry* e = ::new (block.At(slot)) BacklogEntry;
  block.built |= uint64_t{1} << slot;
  return e;
}

void BacklogEntryBlocks::Hold(const std::shared_ptr<BacklogLoadedBody>& body) {
  // Each record views the one body the store holds.
  for (size_t i = 0; unbuilt_ != 0 && i < size_; ++i) At(i);
  body_ = body;
}

BacklogEntry* BacklogEntryBlocks::Build(Block& block, size_t slot) const {
  const Record& r = block.records[slot];
  BacklogEntry* e = ::new (block.At(slot)) BacklogEntry;
  e->SetNumber(r.number);
  e->Defer(body_, std::string_view(r.run, r.runSize));
  block.built |= uint64_t{1} << slot;
  Unhold();
  return e;
}

void BacklogEntryBlocks::PopBack() {
  --size_;
  Block& block = *blocks_[size_ / kBlockEntries];
  const size_t slot = size_ % kBlockEntries;
  if (block.IsBuilt(slot)) {
    block.At(slot)->~BacklogEntry();
    block.built &= ~(uint64_t{1} << slot);
  } else {
    Unhold();
  }
  // A block with no entry left goes.
  if (size_ % kBlockEntries == 0) blocks_.pop_back();
}

void BacklogEntryBlocks::Clear() {
  // A block's bits name its built entries and no other slot: a load that
  // built none looks at one word per block, not at every slot.
  for (size_t b = blocks_.size(); b-- != 0;) {
    Block& block = *blocks_[b];
    while (block.built != 0) {
      const size_t slot = 63u - static_cast<size_t>(std::countl_zero(block.built));
      block.At(slot)->~BacklogEntry();
      block.built &= ~(uint64_t{1} << slot);
    }
  }
  size_ = 0;
  blocks_.clear();
  body_.reset();
  unbuilt_ = 0;
}
