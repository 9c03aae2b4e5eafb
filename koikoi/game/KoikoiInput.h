// The player's clicks and the twenty card buttons, as the state machine and
// the drawing layer ask for them: 0..7 the player's hand slots, 8 + s field
// slot s for s < 12 (KoikoiLayout.h). Main thread only; nothing blocks.
#pragma once

class KoikoiInput {
 public:
  virtual ~KoikoiInput() = default;

  // True when a click was pending; it is dropped.
  virtual bool ConsumeClick() = 0;
  // The number of the card button last clicked, -1 for none; emptied by the call.
  virtual int TakeClickedID() = 0;
  // Buttons first..last, clipped to 0..19.
  virtual void SetCardButtonsEnabled(int first, int last, bool enabled) = 0;
  virtual void SetCardButtonEnabled(int i, bool enabled) = 0;
};
