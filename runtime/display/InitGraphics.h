// Graphics set-up at program start: the frame and transition images, the
// presenter in a window, the effect layer, and the wiring between them.
#pragma once
#include "runtime/image/CImage.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"

namespace platform {
class Window;
}

// The 800x600x32 composition target.
extern CImage* frameImage;
// The layer of priority 30000 the story's screen effects draw on.
extern Layer* effectLayer;
// The two work images of the screen transition.
extern CImage* transitionWorkImages[2];
// The effect layer's picture, lent to one screen effect at a time, so that
// an effect starting does not make a screen-sized picture afresh.
extern CImage* effectWorkImage;
// Set by the screen transition's owner to receive the list and the images.
extern void (*connectTransition)(LayerList* list, CImage* work0, CImage* work1, CImage* frame);

constexpr int32_t kEffectLayerPriority = 30000;
// The string-table entry the caller shows when InitGraphics fails.
constexpr int kGraphicsFailureMessage = 113;

// False when the presenter cannot be set up; the caller then shows
// kGraphicsFailureMessage with an error icon and ends. Without a window the
// platform's main window is used.
bool InitGraphics(platform::Window* window = nullptr);
