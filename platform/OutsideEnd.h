// Ends that come from outside while the program may be unable to answer: a
// termination signal and the display going away. Either can be noticed on any
// thread; the state is atomic.
//
// - A termination signal sets TerminationRequested. The desktop platform also
//   queues the end for the main loop and closes a message box that is open, so
//   that the box returns; whoever asked the box reads the flag afterwards.
//   It ends the process itself on a second signal, or when the program has
//   not ended in a while, so that a signal ends the program in every state.
// - A lost display: from then on nothing may touch the window, the surface or
//   the dialogs. ReportDisplayLost runs the handler the frame set, once, which
//   writes what must be kept. The desktop platform then ends the process at
//   once (its display library cannot be returned into); the headless one
//   returns, so a test sees what the frame does next.
#pragma once

namespace platform {

bool TerminationRequested();
void RequestTermination();

bool DisplayLost();
void SetDisplayLostHandler(void (*handler)());
void ReportDisplayLost();

// A file-size limit (ulimit -f) sends SIGXFSZ on a write past it, whose
// default ends the process mid-save. The program ignores it, so that such a
// write fails as one to a full disk does and is reported as a failure.
// Returns the handler it replaced.
void (*IgnoreFileSizeSignal())(int);

// Tests: the state of a fresh start, without a handler.
void ResetOutsideEnd();

}  // namespace platform
