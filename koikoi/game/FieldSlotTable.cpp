/*
 * Keeps keys and values in two parallel arrays filled from the front, with count_ marking the part
 * a search looks at.
 */
#include "koikoi/game/FieldSlotTable.h"

#include "platform/DebugOutput.h"

void FieldSlotTable::Clear() {
  count_ = 0;
  keys_.fill(kEmpty);
  values_.fill(kEmpty);
}

void FieldSlotTable::ResetBafudaTable() {
  DebugPrintf("SceneKoikoi::ResetBafudaTable() is called.\n");
  Clear();
}

void FieldSlotTable::SetBafudaTable(int a, int b) {
  DebugPrintf("SceneKoikoi::SetBafudaTable( int a=%d, int b=%d ) is called.\n", a, b);
  // Checked before writing, so count_ stays within 0 to 8 and indexes neither array past its end.
  if (count_ < 0 || count_ >= kEntries) {
    DebugPrintf("SceneKoikoi::SetBafudaTable() : out of range.\n");
    return;
  }
  // Duplicate keys are kept: after (3, 0) and (3, 1), a search for 3 returns 0.
  keys_[size_t(count_)] = a;
  values_[size_t(count_)] = b;
  ++count_;
}

int FieldSlotTable::SearchBafudaTable(int a) const {
  DebugPrintf("SceneKoikoi::SearchBafudaTable( int a=%d ) is called.\n", a);
  for (int i = 0; i < count_ && i < kEntries; ++i) {
    if (keys_[size_t(i)] == a) {
      const int result = values_[size_t(i)];
      DebugPrintf("SceneKoikoi::SearchBafudaTable() result=%d\n", result);
      return result;
    }
  }
  DebugPrintf("SceneKoikoi::SearchBafudaTable() : not found. result=%d\n", kEmpty);
  return kEmpty;
}
