/*
 * Asks for a save comment with the last frame as backdrop and filters the answer byte by byte into
 * a form that fits a save slot. A cancelled prompt and a missing one end the same way, with an
 * empty comment and false.
 */
#include "menus/overlays/dlgSaveComment.h"

#include <optional>

#include "platform/DebugOutput.h"
#include "platform/Platform.h"
#include "platform/SjisText.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/image/CImage.h"

std::string FilterSaveComment(const std::string& typed) {
  std::string out;
  // A widened backslash may not push the comment past what a slot's reader takes.
  auto put = [&](const char* bytes, size_t n) {
    // With 98 bytes held, a plain character still fits, but a backslash would make 100 and ends
    // the loop.
    if (out.size() + n > kMaxSaveCommentBytes) return false;
    out.append(bytes, n);
    return true;
  };
  for (size_t i = 0; i < typed.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(typed[i]);
    bool kept = true;
    // Tested before the backslash, because the second byte of a Shift-JIS character can itself be
    // 0x5C and must not be replaced.
    if (platform::IsSjisLeadByte(b)) {
      if (i + 1 >= typed.size()) break;
      kept = put(typed.data() + i, 2);
      ++i;
    } else if (b == '\\') {
      kept = put("\x81\x8F", 2);
    } else if (b >= 0x20) {
      kept = put(typed.data() + i, 1);
    }
    if (!kept) break;
  }
  return out;
}

bool dlgSaveComment(std::string& comment) {
  DebugPrintf("dlgSaveComment() : WM_INITDIALOG is called.\n");
  platform::Platform* p = platform::Current();
  std::optional<std::string> typed;
  if (p != nullptr && p->textPrompt) {
    platform::PromptBackdrop backdrop;
    const platform::PromptBackdrop* shown = nullptr;
    if (frameImage != nullptr && frameImage->IsValid() && frameImage->BitsPerPixel() == 32) {
      backdrop = {frameImage->Bits(), frameImage->Width(), frameImage->Height(), frameImage->Pitch()};
      shown = &backdrop;
    }
    typed = p->textPrompt->Ask("コメントを入力してください", comment, kMaxSaveCommentBytes, shown);
  }
  if (!typed) {
    comment.clear();
    return false;
  }
  DebugPrintf("COMNENT:%s\n", typed->c_str());
  comment = FilterSaveComment(*typed);
  return true;
}
