// The message on show: its number, voice, speaker and text as ".message"
// gave them, whether the player had read it before (which typing speed it
// takes), the panel row where it starts, what its escapes asked for while it
// is typed (the pauses passed, no click wait at its end), and the snapshot a
// save writes: the context from just before the message, so that a load
// shows it again.
//
// Main thread only. Owns the snapshot; reads the settings (the typing
// speeds) through the program-wide pointer, which may be null.
#pragma once
#include <memory>
#include <string>

#include "story/script/ScriptEngineContext.h"

class Backlog;

class ShownMessage {
 public:
  // The message of a ".message" takes the place of the one on show; the
  // pauses, the no-wait flag and the row stay until the engine moves them.
  // Returns the number whose read mark is due: the replaced message's, when
  // it had one (0 or more) and the new message has another; else -1.
  int Show(int number, const std::string& voice, const std::string& speaker, const std::string& text, bool read);
  // The message belongs to a script that no longer runs: no number, no
  // words, no snapshot (its read mark must not land in the next script's
  // marks, nor its context in a save).
  void Forget();

  // -1 while no message of this script is on show.
  int Number() const { return number_; }
  const std::string& Voice() const { return voice_; }
  const std::string& Speaker() const { return speaker_; }
  const std::string& Text() const { return text_; }
  bool IsRead() const { return read_; }
  // Ticks between two typed glyphs: the setting's speed for a read or an
  // unread message, divided by 5; 0 (all at once) without settings.
  int TypingStep() const;
  // The panel row where the message starts (where its backlog entry starts).
  void SetRowPosition(int row) { rowPosition_ = row; }
  int RowPosition() const { return rowPosition_; }

  // Adds the message to the backlog with the context given: whole, or when
  // pauses is above 0 up to and with its pauses-th pause escape, counted as
  // the text drawer counts them (a "\p" inside a double-byte glyph is none).
  void AddToBacklog(Backlog& backlog, int pauses, const ScriptEngineContext* context) const;

  // The escapes met while typing. A pause ("\p") is counted until the
  // command ends or the click wait at the text's end.
  void CountPause() { ++pauses_; }
  int Pauses() const { return pauses_; }
  void ForgetPauses() { pauses_ = 0; }
  // "\a": the text ends without a click wait; a short wait ("\w") cancels it.
  void AskNoWaitAtEnd() { noWaitAtEnd_ = true; }
  void CancelNoWaitAtEnd() { noWaitAtEnd_ = false; }
  // Whether the text ends without a click wait; the flag is used up.
  bool TakeNoWaitAtEnd();

  // The context from just before the message (or the one a load resumed).
  void KeepSnapshot(std::unique_ptr<ScriptEngineContext> snapshot) { snapshot_ = std::move(snapshot); }
  // Null before the first message of the script and after Forget.
  ScriptEngineContext* Snapshot() const { return snapshot_.get(); }

 private:
  int number_ = -1;
  std::string voice_, speaker_, text_;
  bool read_ = false;
  int rowPosition_ = 0;
  int pauses_ = 0;
  bool noWaitAtEnd_ = false;
  std::unique_ptr<ScriptEngineContext> snapshot_;
};
