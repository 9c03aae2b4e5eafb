/*
 * Builds an SDL message box from Windows-style flags and returns the Windows id of the chosen
 * button. The button ids are passed to SDL unchanged, so its answer needs no translation. A
 * termination request is checked both before and after the box, and overrides whatever the box
 * reported.
 */
#include "platform/sdl/SdlDialogs.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/OutsideEnd.h"
#include "platform/SjisText.h"

namespace platform {

int SdlDialogs::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  const int enter = DefaultButton(flags);
  std::vector<int> ids;
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: ids = {IDOK, IDCANCEL}; break;
    case MB_YESNO: ids = {IDYES, IDNO}; break;
    case MB_YESNOCANCEL: ids = {IDYES, IDNO, IDCANCEL}; break;
    default: ids = {IDOK}; break;
  }
  // Escape answers Cancel, or No where there is no Cancel.
  const int escape = ids.size() == 1 ? IDOK : ids.back() == IDCANCEL ? IDCANCEL : IDNO;
  // Labels are Shift-JIS like every literal here; SDL wants UTF-8.
  std::vector<std::string> labels;
  // All labels are made before any pointer into them is taken: a growing vector moves its strings,
  // which could leave the buttons' text pointers dangling.
  for (int id : ids) {
    labels.push_back(SjisToUtf8(id == IDOK ? "OK" : id == IDCANCEL ? "キャンセル" : id == IDYES ? "はい" : "いいえ"));
  }
  std::vector<SDL_MessageBoxButtonData> buttons(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    buttons[i].buttonid = ids[i];
    buttons[i].text = labels[i].c_str();
    // One button can carry both flags, as the lone OK does when it is also the default.
    if (ids[i] == enter) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (ids[i] == escape) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  }

  const std::string message = SjisToUtf8(text);
  const std::string title = SjisToUtf8(caption);
  SDL_MessageBoxData data{};
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: data.flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: data.flags = SDL_MESSAGEBOX_WARNING; break;
    default: data.flags = SDL_MESSAGEBOX_INFORMATION; break;
  }
  data.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = window_.Native();
  data.title = title.c_str();
  data.message = message.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  if (TerminationRequested()) return escape;
  int pressed = -1;
  // Must come just before the box is shown: it records the children that exist already, so that a
  // termination signal kills only processes started for the box.
  if (outsideEnd_ != nullptr) outsideEnd_->BoxOpening();
  const int shown = SDL_ShowMessageBox(&data, &pressed);
  if (outsideEnd_ != nullptr) outsideEnd_->BoxClosed();
  if (TerminationRequested()) return escape;
  // The box could not be shown, so the text goes to standard error and the caller gets the default
  // button, as if Enter had been pressed.
  if (shown != 0) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    return enter;
  }
  // SDL leaves -1 when the box was closed without a button, which counts as Escape.
  return pressed < 0 ? escape : pressed;
}

}  // namespace platform
