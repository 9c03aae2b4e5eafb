// Filters and transforms of 32-bit pictures: gradient blends, saturation and
// brightness, stretches, rotation, half blending and darkening.
#pragma once
#include <cstdint>

#include "platform/Win32Types.h"

class CImage;

namespace ImageFilter {

bool OverlayGradient(CImage* target, const CImage* gradient, int32_t rowOffset);
bool ScreenGradient(CImage* target, const CImage* gradient, int32_t rowOffset);
bool SaturationBrightness(CImage* picture, int32_t hue, int32_t saturation, int32_t value);
void StretchRect(CImage* dest, const CImage* source, const RECT* destRect, const RECT* sourceRect);
void Scale(CImage* dest, const CImage* source, double factor);
void RotateBlit(CImage* dest, const CImage* source, const POINT* destCentre, const POINT* sourceCentre, double angle);
void BlendHalf(CImage* dest, const CImage* source);
void StretchToRect(CImage* dest, const CImage* source, const RECT* rect);
void StretchToSize(CImage* dest, const CImage* source, int32_t width, int32_t height);
void StretchToFit(CImage* dest, const CImage* source);
void DarkenRect(CImage* picture, const RECT* rect);
// table[i] = trunc(i * m / n) - trunc((i - 1) * m / n), table[0] = 0.
void MakeStepTable(int32_t* table, int32_t n, int32_t m);

}  // namespace ImageFilter
