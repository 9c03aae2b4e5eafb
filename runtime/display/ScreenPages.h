// Two full-screen pages: the story draws one stage while the other is shown.
#pragma once
#include "runtime/image/CImage.h"
#include "runtime/display/Layer.h"

class LayerList;

class ScreenPages {
 public:
  static constexpr int32_t kPagePriority = 10000;
  static constexpr int32_t kSmallPriority = 40000;

  explicit ScreenPages(LayerList* list);
  ~ScreenPages();
  ScreenPages(const ScreenPages&) = delete;
  ScreenPages& operator=(const ScreenPages&) = delete;

  // None of these invalidates anything; the caller does.
  void Flip();
  void SetVisible(bool show);
  // Back to the state after construction: both pages and both foreground
  // pictures empty, their layers at the origin, page 0 in front.
  void Release();

  int FrontIndex() const { return front_; }
  CImage* PageImage(int i) { return &pages_[i & 1].image; }
  Layer* PageLayer(int i) { return &pages_[i & 1].layer; }
  CImage* SmallImage(int i) { return &pages_[i & 1].small; }
  Layer* SmallLayer(int i) { return &pages_[i & 1].smallLayer; }

 private:
  struct Page {
    Page();
    CImage image;
    CImage small;
    Layer layer;
    Layer smallLayer;
  };
  void ShowPage(int i, bool show);

  LayerList* list_;
  int front_ = 0;
  Page pages_[2];
};

extern ScreenPages* screenPages;
