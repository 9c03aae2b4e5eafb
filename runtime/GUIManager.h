// Routes the mouse and the keys to a scene's components. For now only what a
// scene needs to hold one by value; the components and the routing come later.
#pragma once

class GUIManager {
 public:
  GUIManager() = default;
  GUIManager(const GUIManager&) = delete;
  GUIManager& operator=(const GUIManager&) = delete;
  ~GUIManager();
};
