// The next scene a menu's input handler chose, kept until the scene's next
// Exec hands it to the scene driver, so that every scene chooses its
// successor in Exec only. Input comes before Exec in the same pass, so the
// successor starts on the pass it always did.
//
// The first choice holds while it waits here or while the driver has a next
// scene already; Exec drops a choice the driver had no room for. Main thread
// only; the made scene belongs to the driver.
#pragma once
#include <functional>

class Scene;

class NextSceneChoice {
 public:
  // make builds the successor (and may do what goes with leaving); it runs in Start.
  void Choose(std::function<Scene*()> make);
  // For Exec: makes the chosen scene the driver's next scene unless one is
  // pending already. The choice is gone afterwards either way.
  void Start();
  bool Pending() const { return static_cast<bool>(make_); }

 private:
  std::function<Scene*()> make_;
};
