// Told by a GUI manager what the mouse did to a component, by the component's id.
#pragma once
#include <string>

class GUIListener {
 public:
  virtual void HandleMouseOver(const std::string& id) = 0;
  virtual void HandleMouseLeave(const std::string& id) = 0;
  virtual void HandleMouseClicked(const std::string& id) = 0;
  virtual ~GUIListener() = default;
};
