// A face part's picture from an animation file: the picture and where its
// top-left corner lies inside the picture it belongs to.
#pragma once
#include <cstdint>

#include "runtime/image/CImage.h"

class PartPicture : public CImage {
 public:
  int32_t offsetX = 0;
  int32_t offsetY = 0;
};
