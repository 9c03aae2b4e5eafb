/*
 * Keeps two pages, each a full-frame picture and a small one in layers of their own, and swaps
 * them by visibility without copying pixels. front_ names the page in front, and ShowPage switches
 * both layers of a page together.
 */
#include "runtime/display/ScreenPages.h"
#include "platform/FrameSize.h"

#include "runtime/display/LayerList.h"

ScreenPages* screenPages = nullptr;

ScreenPages::Page::Page() : image(kFrameWidth, kFrameHeight, 32), small(1, 1, 32), layer(&image), smallLayer(&small) {
  layer.priority = kPagePriority;
  // ShowPage sets only visible, so a flip leaves shown as it was.
  smallLayer.SetUp(&small, {.priority = kSmallPriority, .shown = false});
}

ScreenPages::ScreenPages(LayerList* list) : list_(list) {
  ShowPage(0, true);
  ShowPage(1, false);
  if (list_)
    for (Page& p : pages_) {
      list_->Add(&p.layer);
      list_->Add(&p.smallLayer);
    }
}

// The layers are members and die with this object, so the list, which must still exist here, has
// to drop them first.
ScreenPages::~ScreenPages() {
  if (list_)
    for (Page& p : pages_) {
      list_->Remove(&p.layer);
      list_->Remove(&p.smallLayer);
    }
}

void ScreenPages::ShowPage(int i, bool show) {
  pages_[i].layer.visible = show;
  pages_[i].smallLayer.visible = show;
}

void ScreenPages::Flip() {
  ShowPage(front_, false);
  front_ ^= 1;
  ShowPage(front_, true);
}

void ScreenPages::SetVisible(bool show) {
  ShowPage(front_, show);
  ShowPage(front_ ^ 1, false);
}

void ScreenPages::Release() {
  front_ = 0;
  for (Page& p : pages_) {
    p.image.Clear();
    // The foreground picture goes back to the start's one empty pixel.
    p.small.Create(1, 1, 32);
    p.small.Clear();
    p.layer.position = POINT{0, 0};
    p.smallLayer.position = POINT{0, 0};
    p.layer.SetSourceRect(nullptr);
    p.smallLayer.SetSourceRect(nullptr);
    p.smallLayer.shown = false;
  }
  ShowPage(0, true);
  ShowPage(1, false);
}
