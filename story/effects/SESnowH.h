// Snow blowing from left to right: SESnow with every flake moving sideways.
#pragma once
#include "story/effects/SESnow.h"

class SESnowH : public SESnow {
 public:
  SESnowH();
  ~SESnowH() override;
};
