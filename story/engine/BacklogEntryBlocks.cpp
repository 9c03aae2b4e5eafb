#include "story/engine/BacklogEntryBlocks.h"

#include <new>

BacklogEntryBlocks::Block& BacklogEntryBlocks::Grow() {
  const size_t slot = size_ % kBlockEntries;
  if (slot == 0 && size_ / kBlockEntries == blocks_.size()) {
    // The slots left uninitialised: each entry is built when it is added or
    // first asked for.
    blocks_.push_back(std::unique_ptr<Block>(new Block));
  }
  Block& block = *blocks_[size_ / kBlockEntries];
  block.built &= ~(uint64_t{1} << slot);
  ++size_;
  return block;
}

BacklogEntry* BacklogEntryBlocks::PushBack() {
  const size_t slot = size_ % kBlockEntries;
  Block& block = Grow();
  // Every member starts itself: nothing to clear first.
  BacklogEntry* e = ::new (block.At(slot)) BacklogEntry;
  block.built |= uint64_t{1} << slot;
  return e;
}

void BacklogEntryBlocks::PushDeferred(const std::shared_ptr<BacklogLoadedBody>& body, int32_t number,
                                      std::string_view run) {
  if (body_ != body) {
    // Each record views the one body the store holds.
    for (size_t i = 0; unbuilt_ != 0 && i < size_; ++i) At(i);
    body_ = body;
  }
  const size_t slot = size_ % kBlockEntries;
  Grow().records[slot] = Record{run.data(), static_cast<uint32_t>(run.size()), number};
  ++unbuilt_;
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
  while (size_ != 0) {
    --size_;
    Block& block = *blocks_[size_ / kBlockEntries];
    if (block.IsBuilt(size_ % kBlockEntries)) block.At(size_ % kBlockEntries)->~BacklogEntry();
  }
  blocks_.clear();
  body_.reset();
  unbuilt_ = 0;
}
