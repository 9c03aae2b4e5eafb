/*
 * Gives the month after a card's own; 12 wraps to 1.
 */
#include "koikoi/rules/CFuda.h"

// The empty card, month 0, answers 1.
int CFuda::GetNextMonth() const {
  int month = GetMonth() + 1;
  return month > 12 ? 1 : month;
}
