// What the text drawer calls back while it prints: the story engine's
// inline flag, voice wait, timed wait and click pause.
#pragma once

class TextDrawerHooks {
 public:
  virtual ~TextDrawerHooks() = default;
  // The message continues without a click wait when its text ends.
  virtual void tdif_SetInlineFlag() = 0;
  // Typing waits until the voice has finished.
  virtual void tdif_WaitVoice() = 0;
  // Typing pauses for 100 ms.
  virtual void tdif_InlineWait() = 0;
  // Typing stops until a click.
  virtual void tdif_InlinePause() = 0;
};
