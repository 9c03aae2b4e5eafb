// Routes the mouse and the keys to a set of components it points to but does
// not own, keeps their states and tells a listener of hovers, leaves and clicks.
// A listener may remove and delete components, the one reported included:
// the manager touches no component after it left the set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GUIComponent;
class GUIListener;
class LayerList;

class GUIManager {
 public:
  GUIManager() = default;
  explicit GUIManager(LayerList* list);
  GUIManager(const GUIManager&) = delete;
  GUIManager& operator=(const GUIManager&) = delete;

  virtual ~GUIManager();
  // A component with the same id is replaced; the focus is cleared.
  virtual void Add(GUIComponent* component, bool atFront);
  virtual void Add(GUIComponent* component) { Add(component, true); }
  virtual bool Remove(GUIComponent* component);
  virtual void Draw();
  virtual bool CheckInside(int32_t x, int32_t y);
  // Routes the cursor's present position; false when it cannot be read.
  virtual bool UpdateAtCursor(bool pressed);
  // Whether any component was hit. The press goes to the first one hit.
  virtual bool OnMouseAction(int32_t x, int32_t y, bool pressed);
  virtual bool OnKeyDown(int virtualKey);
  virtual bool OnKeyUp(int virtualKey);
  virtual void SetLayerList(LayerList* list) { list_ = list; }
  virtual void SetListener(GUIListener* listener) { listener_ = listener; }
  virtual GUIListener* GetListener() const { return listener_; }
  virtual GUIComponent* FindByID(const std::string& id) const;
  virtual void SpareHook() {}
  virtual void Reset();

  size_t Count() const { return components_.size(); }
  GUIComponent* At(size_t i) const { return components_[i]; }
  // The focused component, or null.
  GUIComponent* Focused() const { return focus_ < components_.size() ? components_[focus_] : nullptr; }

 private:
  bool MoveFocus(bool backwards);

  LayerList* list_ = nullptr;
  std::vector<GUIComponent*> components_;
  size_t focus_ = 0;  // components_.size() when none
  GUIListener* listener_ = nullptr;
};
