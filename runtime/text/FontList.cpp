/*
 * Collects, once at construction, the faces of the current glyph source that suit the asked pitch,
 * then answers lookups by index with a default face and by name with -1 when nothing matches.
 */
#include "runtime/text/FontList.h"

#include "platform/GlyphSource.h"

FontList* fontList = nullptr;

namespace {
constexpr const char* kDefaultFace = "ＭＳ Ｐゴシック";
}

FontList::FontList(bool proportional) : proportional_(proportional) {
  for (const platform::FaceInfo& face : platform::CurrentGlyphSource().EnumerateFaces()) {
    if (!face.trueType || !face.coversLatin) continue;
    if (!face.name.empty() && face.name[0] == '@') continue;  // vertical-writing faces
    // Equal flags mean the wrong pitch: a proportional list drops fixed-pitch faces, a fixed one
    // the rest.
    if (face.fixedPitch == proportional_) continue;
    Add(face.name);
  }
}

std::string FontList::GetName(int index) const {
  if (index < 0 || index >= Count()) return kDefaultFace;
  return names_[static_cast<size_t>(index)];
}

int FontList::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string FontList::FaceDrawnFor(const std::string& name) { return platform::CurrentGlyphSource().FaceDrawnFor(name); }
