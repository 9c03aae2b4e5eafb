// The album's picture viewer: one entry's pictures full screen, each the
// background of a stage drawn on the hidden screen page and cross-faded in
// (about half a second); a press advances, skipping pictures that are
// missing, and a press during a cross-fade completes it. Pictures larger
// than the screen scroll with the arrow keys and the wheel. After the last
// picture, or on a right click, the screen cross-fades to black and the
// album comes back on the page it came from; its music plays on.
// Main thread only; the scene driver owns it, it owns both stages.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/scene/NextSceneChoice.h"
#include "runtime/scene/Scene.h"
#include "story/stage/Stage.h"

class SceneCGView : public Scene {
 public:
  static constexpr int kTransitionType = 0;  // cross-fade
  static constexpr int kTransitionSpeed = 50;
  static constexpr int kKeyScroll = 200;
  static constexpr int kWheelScroll = 50;
  static constexpr const char* kBlackPicture = "BLACK.png";

  SceneCGView(int albumPage, const std::vector<std::string>& names);
  ~SceneCGView() override;

  void OnMouseWheel(int x, int y, int delta) override;
  void OnMouseAction(int x, int y, int button, bool moved) override;
  bool OnRButtonClicked() override;
  bool OnKeyUp(int virtualKey, LPARAM keyData) override;
  bool Exec() override;
  bool Init() override;
  bool Shutdown() override;

  // False, changing nothing, when the background archive has no such entry.
  bool ShowImage(const std::string& name);
  // A relative move, kept within the current picture.
  void ScrollTo(int dx, int dy);

  int AlbumPage() const { return albumPage_; }
  int Index() const { return index_; }
  int ScrollX() const { return x_; }
  int ScrollY() const { return y_; }
  bool TransitionRunning() const { return transitionRunning_; }
  const Stage* CurrentStage() const { return current_.get(); }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  // One step of the cross-fade; true while it runs.
  bool StepTransition(bool skip);

  int albumPage_;
  std::vector<std::string> names_;
  int index_ = 0;
  std::unique_ptr<Stage> current_;
  std::unique_ptr<Stage> next_;
  int x_ = 0;
  int y_ = 0;
  bool transitionRunning_ = false;
  bool clickPending_ = false;
  bool firstPass_ = true;
  // The album, once the right button or a press after the last picture chose it.
  NextSceneChoice successor_;
};
