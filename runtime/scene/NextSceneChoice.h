// The next scene a scene's input handler chose, kept until the scene's next
// Exec hands it to the scene driver, so that every scene chooses its
// successor in Exec only. Input comes before Exec in the same pass, so the
// successor starts on the pass it always did. A choice made in Exec itself
// (a story's end, a match's end) starts at once.
//
// The first choice holds while it waits here or while the driver has a next
// scene already; Exec drops a choice the driver had no room for. Main thread
// only; the made scene belongs to the driver.
#pragma once
#include <functional>
#include <utility>

class Scene;

// The one place a scene makes a successor scene; the driver will own it.
template <class S, class... Args>
Scene* MakeScene(Args&&... args) {
  return new S(std::forward<Args>(args)...);
}

class NextSceneChoice {
 public:
  // make builds the successor (and may do what goes with leaving); it runs
  // in Start. A make that gives null leaves the driver without a next scene.
  void Choose(std::function<Scene*()> make);
  // The successor is an S made from args, which are kept until then.
  template <class S, class... Args>
  void ChooseScene(Args... args) {
    Choose([... args = std::move(args)] { return MakeScene<S>(args...); });
  }
  // For Exec: makes the chosen scene the driver's next scene unless one is
  // pending already. The choice is gone afterwards either way. True when
  // this made the driver's next scene.
  bool Start();
  // For Exec: chooses an S made from args and starts what is chosen.
  template <class S, class... Args>
  bool StartScene(Args... args) {
    ChooseScene<S>(std::move(args)...);
    return Start();
  }
  bool Pending() const { return static_cast<bool>(make_); }

 private:
  std::function<Scene*()> make_;
};
