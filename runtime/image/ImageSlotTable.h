// The most recently used pictures of one source, owned and keyed by entry name,
// so that a picture shown again is not decoded again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CImage;
class DataSource;

class ImageSlotTable {
 public:
  explicit ImageSlotTable(int32_t capacity);
  ~ImageSlotTable();
  ImageSlotTable(const ImageSlotTable&) = delete;
  ImageSlotTable& operator=(const ImageSlotTable&) = delete;

  void Create(int32_t capacity);
  void Release();
  void Clear();
  // The picture of that name, cached or freshly decoded; owned by the table.
  CImage* Get(const std::string& entryName, bool alphaWanted);

  int32_t Find(const std::string& name) const;
  void MoveToFront(int32_t index);
  int32_t FindFreeSlot();

  int32_t Capacity() const { return capacity_; }
  bool IsCreated() const { return created_; }
  CImage* Slot(int32_t index) const { return slots_[size_t(index)]; }

  DataSource* source = nullptr;

 private:
  int32_t capacity_ = 0;
  bool created_ = false;
  std::vector<CImage*> slots_;
};
