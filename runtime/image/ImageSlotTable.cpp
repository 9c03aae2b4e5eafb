/*
 * Keeps decoded pictures in a fixed row of slots ordered by use, slot 0 being the latest. Get
 * serves a hit from there; on a miss it frees a slot, moves it to the front and decodes from
 * source into it. The table owns its pictures as raw pointers, so one it handed out dies when it
 * is pushed out, cleared or released.
 */
#include "runtime/image/ImageSlotTable.h"

#include <algorithm>

#include "runtime/image/CImage.h"
#include "runtime/io/DataSource.h"

ImageSlotTable::ImageSlotTable(int32_t capacity) { Create(capacity); }

ImageSlotTable::~ImageSlotTable() { Release(); }

void ImageSlotTable::Create(int32_t capacity) {
  if (created_) Release();
  capacity_ = std::max(capacity, 0);
  slots_.assign(size_t(capacity_), nullptr);
  created_ = true;
}

void ImageSlotTable::Release() {
  if (!created_) return;
  Clear();
  slots_.clear();
  slots_.shrink_to_fit();
  created_ = false;
}

void ImageSlotTable::Clear() {
  for (CImage*& slot : slots_) {
    delete slot;
    slot = nullptr;
  }
}

int32_t ImageSlotTable::Find(const std::string& name) const {
  if (!created_) return -1;
  for (int32_t i = 0; i < capacity_; ++i)
    if (slots_[size_t(i)] && slots_[size_t(i)]->GetName() == name) return i;
  return -1;
}

void ImageSlotTable::MoveToFront(int32_t index) {
  if (index <= 0 || index >= capacity_) return;
  std::rotate(slots_.begin(), slots_.begin() + index, slots_.begin() + index + 1);
}

// With no empty slot left, the last one, the least recently used, is deleted to make room.
int32_t ImageSlotTable::FindFreeSlot() {
  if (!created_ || capacity_ == 0) return -1;
  for (int32_t i = 0; i < capacity_; ++i)
    if (!slots_[size_t(i)]) return i;
  delete slots_[size_t(capacity_ - 1)];
  slots_[size_t(capacity_ - 1)] = nullptr;
  return capacity_ - 1;
}

// alphaWanted counts only on a miss; a hit returns the picture as first decoded.
CImage* ImageSlotTable::Get(const std::string& entryName, bool alphaWanted) {
  if (!source) return nullptr;
  int32_t i = Find(entryName);
  if (i >= 0) {
    MoveToFront(i);
    return slots_[0];
  }
  i = FindFreeSlot();
  if (i < 0) return nullptr;
  slots_[size_t(i)] = new CImage;
  MoveToFront(i);
  CImage* image = slots_[0];
  // A picture that cannot be decoded is neither handed out nor cached, so a
  // later request tries again.
  if (!source->OpenEntry(entryName.c_str()) || !image->LoadPNGStream(source, alphaWanted)) {
    delete image;
    slots_[0] = nullptr;
    return nullptr;
  }
  // Named only after decoding succeeds, since Find matches on this name.
  image->SetName(entryName);
  return image;
}
