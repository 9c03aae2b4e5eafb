#include "koikoi/rules/CFuda.h"

#include "koikoi/rules/CardTables.h"

int CFuda::GetNextMonth() const {
  int month = GetMonth() + 1;
  return month > 12 ? 1 : month;
}

int CFuda::GetKind() const { return IsCard() ? cards::kKindTable[index] : -1; }

int CFuda::GetKind2() const { return IsCard() ? cards::kKind2Table[index] : -1; }

int CFuda::GetPoint() const { return IsCard() ? cards::kPointTable[index] : 0; }
