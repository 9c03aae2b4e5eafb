// Message boxes with a string-table text, the program's caption and the given
// MB_ flags; the result is the button pressed (IDOK, IDCANCEL, IDYES, IDNO).
#pragma once
#include "platform/Win32Types.h"

int ShowMessageBox(UINT id, UINT flags);
// The same with an extra text appended to the entry's; extra may be null.
int ShowMessageBoxEx(UINT id, const char* extra, UINT flags);
