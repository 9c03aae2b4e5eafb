// The field cards a played card can take: field slot (key) -> position in the
// game's candidate list (value), at most eight entries, empty ones -1. Reset
// before each choice; a ninth entry is refused and logged. The drawing layer
// owns the one table: it fills it when the player is to choose a field card
// and maps the clicked field button back through it. Main thread only.
#pragma once
#include <array>
#include <cstdint>

class FieldSlotTable {
 public:
  static constexpr int kEntries = 8;
  static constexpr int32_t kEmpty = -1;

  FieldSlotTable() { Clear(); }

  void ResetBafudaTable();
  void SetBafudaTable(int a, int b);
  // The value of the first entry whose key is a, or -1.
  int SearchBafudaTable(int a) const;

  int Count() const { return count_; }

 private:
  void Clear();

  int32_t count_ = 0;
  std::array<int32_t, kEntries> keys_;
  std::array<int32_t, kEntries> values_;
};
