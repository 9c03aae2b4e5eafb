// One picture placed on the screen: image, position, source rectangle, opacity
// and priority. The owner of a layer owns it; the display list only points to it.
#pragma once
#include <cstdint>

#include "platform/Win32Types.h"

class CImage;
class LayerDrawer;

class Layer {
 public:
  static constexpr int32_t kDefaultPriority = 10000;

  Layer() = default;
  explicit Layer(CImage* image);
  // Leaves the global display list, which marks the area it covered dirty.
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // Record only: no invalidation. Null means (0, 0), or the whole image.
  void SetPosition(const POINT* point);
  void SetSourceRect(const RECT* rect);

  // How an owner sets its layer up to show a picture before adding it to a list.
  struct Setup {
    int32_t priority = kDefaultPriority;
    POINT at{0, 0};
    bool shown = true;
    bool blend = true;
  };
  // picture drawn whole (the source rectangle its size as it is now) at
  // setup.at, with the rest of setup. Record only, as the setters above;
  // visible and alpha stay as they are.
  void SetUp(CImage* picture, const Setup& setup);

  // The picture drawn: the override image when set, else the image.
  CImage* Picture() const { return overrideImage ? overrideImage : image; }
  // Screen area: the position with the size of the source rectangle.
  RECT Area() const;
  bool IsDrawn() const { return visible && shown && Picture(); }

  int32_t priority = kDefaultPriority;
  CImage* image = nullptr;
  CImage* overrideImage = nullptr;
  bool visible = true;
  bool shown = false;
  bool blend = false;
  bool opaqueCopy = false;
  POINT position;
  RECT sourceRect;
  int32_t alpha = 256;
  // Draws the layer in place of its picture where it accepts to (a view).
  const LayerDrawer* drawer = nullptr;
};
