/*
 * Holds one pending factory between Choose and Start; make_ is emptied before the factory runs, so
 * the factory may choose again.
 */
#include "runtime/scene/NextSceneChoice.h"

#include <utility>

#include "runtime/scene/SceneDriver.h"

void NextSceneChoice::Choose(std::function<Scene*()> make) {
  if (make_ || nextScene != nullptr) return;
  make_ = std::move(make);
}

bool NextSceneChoice::Start() {
  std::function<Scene*()> make = std::exchange(make_, nullptr);
  if (!make || nextScene != nullptr) return false;
  nextScene = make();
  return nextScene != nullptr;
}
