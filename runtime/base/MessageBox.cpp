/*
 * Builds a message box from two string-table entries and hands it to the platform's dialogs.
 * Without dialogs the text goes to the debug output and the flags' default button is returned, so
 * callers still get an answer.
 */
#include "runtime/base/MessageBox.h"

#include <string>

#include "platform/DebugOutput.h"
#include "platform/Platform.h"
#include "runtime/base/StringTable.h"

int ShowMessageBox(UINT id, UINT flags) { return ShowMessageBoxEx(id, nullptr, flags); }

int ShowMessageBoxEx(UINT id, const char* extra, UINT flags) {
  std::string text = LoadStringResource(id, 255);
  // Appended after the 255-byte cut, so the extra text is never shortened here.
  if (extra != nullptr) text += extra;
  const std::string caption = LoadStringResource(IDS_GAME_TITLE, 99);
  platform::Platform* p = platform::Current();
  if (p == nullptr || !p->dialogs) {
    DebugPrintf("ShowMessageBox() : no dialogs : %s\n", text.c_str());
    return platform::DefaultButton(flags);
  }
  return p->dialogs->MessageBox(text, caption, flags);
}
