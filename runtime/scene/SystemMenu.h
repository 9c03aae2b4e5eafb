// An overlay over the current scene (the settings or the save/load screen).
// The scene driver owns the open one and deletes it once it reports itself
// finished; its destructor carries out its result.
#pragma once
#include "platform/Win32Types.h"

class SystemMenu {
 public:
  virtual ~SystemMenu() = default;
  // button: 1 press, 2 double click, 0 release; moved: a move rather than a click.
  virtual bool OnMouseAction(int x, int y, int button, bool moved) = 0;
  virtual bool OnCancel() = 0;
  virtual bool OnKey(int virtualKey, LPARAM keyData) = 0;
  virtual void Update() = 0;
  virtual bool IsFinished() = 0;
};
