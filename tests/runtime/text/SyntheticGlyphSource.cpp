/*
 * Implements a glyph source that computes its boxes from the cell height instead of reading fonts.
 * Faces refer back to the source for overrides and width, so it must outlive them, and later
 * changes to it show in faces already open.
 */
#include "tests/runtime/text/SyntheticGlyphSource.h"

#include <cstring>

namespace {

class SyntheticFace : public platform::GlyphFace {
 public:
  SyntheticFace(const SyntheticGlyphSource& source, int H) : source_(source), H_(H) {}
  platform::FaceMetrics Metrics() const override {
    const int ascent = (H_ * 19 + 11) / 22;
    return {H_, ascent, H_ - ascent, H_ * source_.maxWidthPercent / 100};
  }
  uint32_t Glyph(uint32_t code, platform::GlyphMetrics& metrics, uint8_t* buffer, uint32_t capacity) override {
    auto found = source_.glyphs.find(code);
    const SyntheticGlyphSource::Glyph g = found != source_.glyphs.end() ? found->second : source_.Default(code, H_);
    metrics = g.metrics;
    const auto size = static_cast<uint32_t>(g.levels.size());
    // A buffer that is too small is left untouched, but the size needed is still returned.
    if (buffer && size && capacity >= size) std::memcpy(buffer, g.levels.data(), size);
    return size;
  }

 private:
  const SyntheticGlyphSource& source_;
  int H_;
};

}  // namespace

SyntheticGlyphSource::Glyph SyntheticGlyphSource::Default(uint32_t code, int H) const {
  const int ascent = (H * 19 + 11) / 22;
  if (code == 0x20 || code == 0x8140 || code == 0) return {};
  if (code < 256) return Box(H / 2 - 2, H - 6, 1, ascent - 2, H / 2);
  return Box(H - 4, H - 6, 1, ascent - 2, H);
}

std::unique_ptr<platform::GlyphFace> SyntheticGlyphSource::OpenFace(const std::string& name, int cellHeight, int) {
  // Recorded before the refusal check, so that tests also see failed attempts.
  opened.push_back(name);
  if (refuse || name == refuseName || cellHeight < 1) return nullptr;
  return std::make_unique<SyntheticFace>(*this, cellHeight);
}
