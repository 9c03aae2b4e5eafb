/*
 * Joins the display objects set up elsewhere into a working chain: it sizes the shared images,
 * starts the presenter, then gives the layer list its effect layer and dirty list, and the
 * presenter its list and frame. Apart from the presenter, whatever is null is skipped.
 */
#include "runtime/display/InitGraphics.h"
#include "platform/FrameSize.h"

#include "platform/Platform.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/DirtyRectList.h"

CImage* frameImage = nullptr;
Layer* effectLayer = nullptr;
CImage* transitionWorkImages[2] = {nullptr, nullptr};
CImage* effectWorkImage = nullptr;
void (*connectTransition)(LayerList* list, CImage* work0, CImage* work1, CImage* frame) = nullptr;

bool InitGraphics(platform::Window* window) {
  if (!window && platform::Current()) window = platform::Current()->window.get();
  for (CImage* image : {frameImage, transitionWorkImages[0], transitionWorkImages[1]})
    if (image) image->Create(kFrameWidth, kFrameHeight, 32);
  // A failure here leaves the images created but nothing connected to the layer list.
  if (!directDraw || directDraw->Init(window, true, kFrameWidth, kFrameHeight, 32) < 0) return false;
  if (effectLayer) {
    // Joins the list hidden and without an image, so it has nothing to show yet.
    effectLayer->image = nullptr;
    effectLayer->priority = kEffectLayerPriority;
    effectLayer->blend = true;
    effectLayer->shown = false;
    if (layerList) layerList->Add(effectLayer);
  }
  if (layerList) layerList->SetDirtyRectList(dirtyRectList);
  // The first pass shows a whole, defined frame rather than whatever the screen held.
  if (dirtyRectList) dirtyRectList->MarkFull();
  directDraw->SetDisplayList(layerList, frameImage);
  if (connectTransition)
    connectTransition(layerList, transitionWorkImages[0], transitionWorkImages[1], frameImage);
  return true;
}
