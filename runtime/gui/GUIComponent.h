// One clickable area: three state images drawn into a target layer's picture,
// a hit area relative to that layer, and the id reported to the listener.
#pragma once
#include <cstdint>
#include <string>

// Holds what one clickable area needs: where it draws, where it can be hit, how it looks in each
// state and which id it reports. Setters for images, target and the enabled flag only store their
// values, while a change of state also draws. The shape is the component's own clone, deleted with
// it, but the layer, layer list and images are borrowed and must outlive their use here. Copying
// is deleted because two components would otherwise delete the same shape.
class CImage;
class GUIShape;
class Layer;
class LayerList;

class GUIComponent {
 public:
  enum State : int32_t { kNone = 0, kNormal = 2, kOver = 3, kPressed = 4 };

  GUIComponent() = default;
  GUIComponent(LayerList* list, Layer* target) : list_(list), layer_(target) {}
  GUIComponent(const GUIComponent&) = delete;
  GUIComponent& operator=(const GUIComponent&) = delete;

  virtual void SetTarget(LayerList* list, Layer* target);
  virtual ~GUIComponent();
  // Keeps a clone of the given shape.
  virtual void SetShape(const GUIShape* shape);
  virtual void Draw();
  virtual void SetImages(CImage* normal, CImage* over, CImage* pressed);
  virtual void SetNormalImage(CImage* image) { normal_ = image; }
  virtual void SetOverImage(CImage* image) { over_ = image; }
  virtual void SetPressedImage(CImage* image) { pressed_ = image; }
  virtual CImage* GetNormalImage() const { return normal_; }
  virtual CImage* GetOverImage() const { return over_; }
  virtual CImage* GetPressedImage() const { return pressed_; }
  virtual void SetID(const std::string& id) { id_ = id; }
  // A null id is stored as an empty one, since a std::string cannot be assigned from a null
  // pointer.
  virtual void SetID(const char* id) { id_ = id != nullptr ? id : ""; }
  virtual const std::string& GetID() const { return id_; }
  virtual bool HitTest(int32_t x, int32_t y) const;
  virtual bool IsEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
  virtual int32_t GetState() const { return state_; }
  // Redraws only when the state changes.
  virtual void SetState(int32_t state);
  virtual const GUIShape* GetShape() const { return shape_; }
  virtual Layer* GetLayer() const { return layer_; }
  virtual void SetFocusable(bool focusable) { focusable_ = focusable; }
  virtual bool IsFocusable() const { return focusable_; }

 private:
  // A disabled component fails every hit test, and Draw() turns its over or pressed state back to
  // normal.
  bool enabled_ = true;
  bool focusable_ = true;
  LayerList* list_ = nullptr;
  Layer* layer_ = nullptr;
  GUIShape* shape_ = nullptr;
  CImage* normal_ = nullptr;
  CImage* over_ = nullptr;
  CImage* pressed_ = nullptr;
  std::string id_;
  // Starts outside the three drawn states, so the first SetState(kNormal) counts as a change and
  // draws.
  int32_t state_ = kNone;
};
