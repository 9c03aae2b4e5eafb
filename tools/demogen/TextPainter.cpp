/*
 * Turns a UTF-8 string into a plane of glyph coverage, working in Shift-JIS codes. Render first
 * collects every glyph's bitmap and pen position, which gives the total width, then draws them all
 * on an oversized plane and averages that down. An unusable face, a failed conversion or a face
 * that does not open yields an empty plane, so callers test its width.
 */
#include "tools/demogen/TextPainter.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/GlyphSource.h"
#include "platform/SjisText.h"

namespace {
constexpr int kScale = 4;

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
}  // namespace


TextPainter::TextPainter(const std::string& face, int pixelSize) : size_(pixelSize) {
  usable_ = platform::Utf8ToSjis(face, face_) && pixelSize > 0;
}

Plane TextPainter::Render(const std::string& utf8, float spacing) {
  std::string sjis;
  if (!usable_ || !platform::Utf8ToSjis(utf8, sjis)) return Plane();
  auto face = platform::CurrentGlyphSource().OpenFace(face_, size_ * kScale, 400);
  if (!face) return Plane();
  const platform::FaceMetrics fm = face->Metrics();

  struct Placed {
    std::vector<uint8_t> levels;
    platform::GlyphMetrics m;
    int penX;
  };
  std::vector<Placed> placed;
  int pen = 0;
  for (size_t i = 0; i < sjis.size(); ++i) {
    uint32_t code = static_cast<uint8_t>(sjis[i]);
    // A lead byte joins the byte after it into one two-byte code; at the very end of the string it
    // stands alone.
    if (IsLeadByte(static_cast<uint8_t>(code)) && i + 1 < sjis.size()) code = (code << 8) | static_cast<uint8_t>(sjis[++i]);
    Placed p;
    // The first call, without a buffer, asks for the bitmap's size and the second fills it. A
    // glyph with no bitmap still moves the pen.
    const uint32_t bytes = face->Glyph(code, p.m, nullptr, 0);
    p.levels.resize(bytes);
    if (bytes) face->Glyph(code, p.m, p.levels.data(), bytes);
    p.penX = pen;
    int advance = p.m.cellIncX;
    // Without an advance from the face, one-byte codes take half the size and two-byte codes the
    // full size.
    if (advance <= 0) advance = code < 0x100 ? size_ * kScale / 2 : size_ * kScale;
    pen += advance + static_cast<int>(std::lround(spacing * kScale));
    placed.push_back(std::move(p));
  }

  const int bigW = pen + kScale * 4, bigH = fm.height + kScale * 4;
  Plane big(bigW, bigH);
  for (const Placed& p : placed) {
    // Bitmap rows are padded to a multiple of four bytes, so a glyph 13 wide has a pitch of 16.
    const int pitch = (static_cast<int>(p.m.blackBoxX) + 3) & ~3;
    const int left = p.penX + p.m.originX + kScale * 2;
    const int top = fm.ascent - p.m.originY + kScale * 2;
    for (uint32_t y = 0; y < p.m.blackBoxY && !p.levels.empty(); ++y)
      for (uint32_t x = 0; x < p.m.blackBoxX; ++x) {
        const int bx = left + int(x), by = top + int(y);
        if (bx < 0 || by < 0 || bx >= bigW || by >= bigH) continue;
        float& v = big.Ref(bx, by);
        // Taking the maximum keeps overlapping glyphs from adding up beyond full coverage.
        v = std::max(v, p.levels[size_t(y) * pitch + x] / 4.0f);
      }
  }
  // Four by four samples per pixel; the margin of two pixels keeps the soft edge.
  Plane out(bigW / kScale, bigH / kScale);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      float sum = 0;
      for (int sy = 0; sy < kScale; ++sy)
        for (int sx = 0; sx < kScale; ++sx) sum += big.At(x * kScale + sx, y * kScale + sy);
      out.Ref(x, y) = sum / (kScale * kScale);
    }
  return out;
}
