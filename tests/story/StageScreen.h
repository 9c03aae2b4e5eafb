// The screen a story stage draws on, for one test: the frame and the two
// transition work pictures (800x600) and the screen pages over a layer list;
// with options the effect layer on that list and a transition drawing into
// it. Install() points the program-wide pointers at them, Uninstall() clears
// them again; the layer list is the caller's and outlives both calls.
#pragma once
#include <memory>

#include "runtime/display/InitGraphics.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/image/CImage.h"
#include "story/stage/CTransition2.h"

class StageScreen {
 public:
  struct Options {
    bool effectLayer = false;
    bool transition = false;
  };

  void Install(LayerList* list) { Install(list, Options{}); }
  void Install(LayerList* list, Options options) {
    list_ = list;
    options_ = options;
    for (CImage* image : {&frame, &from, &to}) image->Create(800, 600, 32);
    frameImage = &frame;
    transitionWorkImages[0] = &from;
    transitionWorkImages[1] = &to;
    if (options_.effectLayer) {
      effect.priority = kEffectLayerPriority;
      effect.blend = true;
      list_->Add(&effect);
      effectLayer = &effect;
    }
    pages = std::make_unique<ScreenPages>(list_);
    screenPages = pages.get();
    if (options_.transition) {
      transition.SetDisplayList(list_);
      transition.SetPictures(&from, &to, &frame);
      ctr2 = &transition;
    }
  }
  void Uninstall() {
    if (options_.transition) ctr2 = nullptr;
    screenPages = nullptr;
    pages.reset();
    if (options_.effectLayer) {
      effectLayer = nullptr;
      list_->Remove(&effect);
    }
    frameImage = nullptr;
    transitionWorkImages[0] = transitionWorkImages[1] = nullptr;
  }

  CImage frame, from, to;
  Layer effect;
  std::unique_ptr<ScreenPages> pages;
  CTransition2 transition;

 private:
  LayerList* list_ = nullptr;
  Options options_;
};
