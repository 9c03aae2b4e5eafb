// The display list: every registered layer, sorted by ascending priority, and
// the dirty rectangles the presenter composes from them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Win32Types.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/Layer.h"

class CImage;

class LayerList {
 public:
  static constexpr int32_t kFacePriority = 20000;
  static constexpr int32_t kUpperFacePriority = 40001;

  LayerList() = default;
  ~LayerList();
  LayerList(const LayerList&) = delete;
  LayerList& operator=(const LayerList&) = delete;

  bool Add(Layer* layer);
  bool Remove(Layer* layer);
  // Index in the array, or Count() when absent.
  size_t Find(const Layer* layer) const;
  void Invalidate(Layer* layer, const RECT* rect);
  void Move(Layer* layer, const POINT* point, bool force);
  void SetSourceRect(Layer* layer, const RECT* rect);
  void SetImage(Layer* layer, CImage* image);
  void SetPriority(Layer* layer, int32_t priority);

  bool Compose(CImage* target, bool includeSpecial);
  void DrawLayers(CImage* target, bool includeSpecial);
  void DrawSpecialLayers(CImage* target, bool upper);
  void ClearLayerImage(Layer* layer);

  // Draws one layer's source part at a screen position, as its flags say.
  static void DrawLayer(const Layer& layer, CImage* target, const RECT& source, int32_t x, int32_t y);

  void SetDirtyRectList(DirtyRectList* list) { dirty_ = list; }
  DirtyRectList* GetDirtyRectList() const { return dirty_; }
  // Code that changes a layer's flags directly sets this itself.
  void SetChanged(bool changed) { changed_ = changed; }
  bool IsChanged() const { return changed_; }
  size_t Count() const { return layers_.size(); }
  Layer* At(size_t i) const { return layers_[i]; }

 private:
  void AddDirty(const RECT& rect);
  void Sort();
  static bool IsSpecial(int32_t priority) { return priority == kFacePriority || priority == kUpperFacePriority; }

  bool changed_ = false;
  DirtyRectList* dirty_ = nullptr;
  std::vector<Layer*> layers_;
};

// The one display list of the program; null until the program objects exist.
extern LayerList* layerList;
