// What the player asked of the story that the state machine has not carried
// out yet: a click (the rest of the text at once, the end of a click wait,
// of a transition or of a scroll), the backlog opened, and the text
// completed at once because the menu bar asked to open.
//
// The input writes the requests; the state machine takes each one in the
// step that acts on it, so that one click is acted on once. A request no
// state can use yet waits for one that can: a click during a wait hurries
// the next text. Main thread only.
#pragma once

class InputRequests {
 public:
  // The input's side.
  void Click() { click_ = true; }
  void AskBacklog() { backlog_ = true; }
  void AskFinishTyping() { finishTyping_ = true; }

  bool Clicked() const { return click_; }
  bool BacklogAsked() const { return backlog_; }
  bool FinishTypingAsked() const { return finishTyping_; }
  // Something wants the rest of the text at once: a click, the backlog or the menu bar.
  bool HurryTyping() const;

  // The state machine's side: whether the request stood; it is gone afterwards.
  bool TakeClick();
  bool TakeBacklog();
  bool TakeFinishTyping();

 private:
  bool click_ = false;
  bool backlog_ = false;
  bool finishTyping_ = false;
};
