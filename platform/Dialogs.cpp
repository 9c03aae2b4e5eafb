/*
 * Picks the button ID that Enter stands for from the button-set and default-button bits of the
 * flags; unlisted sets give IDOK.
 */
#include "platform/Dialogs.h"

namespace platform {

int DefaultButton(UINT flags) {
  const UINT def = flags & MB_DEFMASK;
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return def == MB_DEFBUTTON2 ? IDCANCEL : IDOK;
    case MB_YESNO: return def == MB_DEFBUTTON2 ? IDNO : IDYES;
    case MB_YESNOCANCEL: return def == MB_DEFBUTTON3 ? IDCANCEL : def == MB_DEFBUTTON2 ? IDNO : IDYES;
    default: return IDOK;
  }
}

}  // namespace platform
