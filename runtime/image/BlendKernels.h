// Row and rectangle kernels of the image blends. Each has a plain scalar form,
// which defines the result, and packed SSE2, AVX2 and AVX-512 forms that give
// exactly the same bytes. A rectangle is height rows of width pixels, each row
// pitch pixels (not bytes) after the one before; its rows are worked inside
// the kernel, so a rectangle of short rows pays the dispatch once. Where a
// row's stores reach its own source (a picture drawn over itself a few pixels
// along), the AVX-512 forms work as the AVX2 ones do, eight pixels a step.
// Pure functions of their arguments: any thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace blend_kernels {

enum class Kind { Scalar, Sse2, Avx2, Avx512 };

// Whether this processor runs a kind; Scalar always does. Avx512 takes the
// foundation, byte and word, and vector length extensions.
bool Available(Kind kind);
// Whether a kind runs the AVX2 forms of other kernels: the AVX-512 kind
// holds every AVX2 instruction too.
inline bool HasAvx2(Kind kind) { return kind == Kind::Avx2 || kind == Kind::Avx512; }
// The fastest kind available, used by the image operations.
Kind Best();

// Every byte (blue, green, red, alpha): d + floor((s - d) * a / 256), a = source alpha.
void AlphaBlendRow(Kind kind, uint32_t* dst, const uint32_t* src, int count);
// Blue, green, red weighted by (a * opacity) >> 8; alpha: d + floor((s - d) / 256).
// opacity 1..254.
void AlphaBlendOpacityRow(Kind kind, uint32_t* dst, const uint32_t* src, int count, int opacity);
// Copies every source pixel whose alpha is not 0.
void CopyNonTransparentRow(Kind kind, uint32_t* dst, const uint32_t* src, int count);

// The same three over a rectangle; nothing happens when width or height is below 1.
void AlphaBlendRect(Kind kind, uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int width,
                    int height);
void AlphaBlendOpacityRect(Kind kind, uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch,
                           int width, int height, int opacity);
void CopyNonTransparentRect(Kind kind, uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch,
                            int width, int height);
// One layer of a stack: how it draws (as the kernel of that name), and its
// pixel over the top left one of its run, pitch pixels a row.
enum class StackOperation { Copy, AlphaBlend, OpacityBlend, NonTransparent };
struct StackLayer {
  StackOperation operation;
  const uint32_t* src;
  ptrdiff_t pitch;
  int opacity;  // OpacityBlend: 1..254
};
// Columns left..left + width - 1 of a rectangle, covered by count layers
// from layers[first], lowest first; empty runs are allowed.
struct StackRun {
  int left, width;
  int first, count;
};
// Every pixel of each run, over height rows, as its layers would leave it
// drawn in turn by the kernels above: worked in registers through the whole
// stack, so that each source is read once and the destination written once
// (and not read under a Copy; a stack of more than eight layers is worked
// eight at a time, its row written after each eight). The rectangle goes
// row by row, each row run by run, so that every picture is read in the
// order it is stored (over more than 32 runs, its rows once for each 32 of
// them). No source may overlap the destination. Its packed form is the
// AVX2 one, which the AVX-512 kind takes too; the SSE2 kind takes the
// scalar form.
void BlendStackRect(Kind kind, uint32_t* dst, ptrdiff_t dstPitch, const StackLayer* layers, const StackRun* runs,
                    int runCount, int height);
// Whether no pixel of the row has alpha 0 (true for an empty row).
bool AllShown(Kind kind, const uint32_t* src, int count);
// Copies every pixel; the two rectangles must not overlap.
void CopyRect(Kind kind, uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int width,
              int height);

inline void AlphaBlendRow(uint32_t* dst, const uint32_t* src, int count) {
  AlphaBlendRow(Best(), dst, src, count);
}
inline void AlphaBlendOpacityRow(uint32_t* dst, const uint32_t* src, int count, int opacity) {
  AlphaBlendOpacityRow(Best(), dst, src, count, opacity);
}
inline void CopyNonTransparentRow(uint32_t* dst, const uint32_t* src, int count) {
  CopyNonTransparentRow(Best(), dst, src, count);
}

}  // namespace blend_kernels
