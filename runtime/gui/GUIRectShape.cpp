/*
 * Clones a hit area, rebuilding its far edges from its size.
 */
#include "runtime/gui/GUIRectShape.h"

GUIShape* GUIRectShape::Clone() const {
  return new GUIRectShape(GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight());
}
