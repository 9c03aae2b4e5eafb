#include "runtime/image/PlainPngDecoder.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/image/CImage.h"

namespace plain_png {
namespace {

// Chunk types as their four letters read big-endian.
constexpr uint32_t kIHDR = 0x49484452u;
constexpr uint32_t kIDAT = 0x49444154u;
constexpr uint32_t kIEND = 0x49454E44u;
constexpr uint32_t kTRNS = 0x74524E53u;
// A chunk whose first letter is lower case is ancillary: libpng skips it.
constexpr uint32_t kAncillaryBit = 0x20000000u;
constexpr uint8_t kColourRgb = 2, kColourRgba = 6;

enum class Filter : uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

uint32_t BigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct Chunk {
  uint32_t type = 0;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
};

// Walks the chunks after the signature; each one handed out has its CRC right.
class ChunkReader {
 public:
  ChunkReader(const uint8_t* data, size_t size) : at_(data + 8), end_(data + size) {}

  // False at the end of the bytes or at a chunk that is cut, too long, has a
  // type that is not four letters (libpng fails those) or a wrong CRC.
  bool Next(Chunk& chunk) {
    if (end_ - at_ < 12) return false;
    const uint32_t length = BigEndian(at_);
    if (length > kMaxChunkBytes || size_t(end_ - at_) - 12 < length) return false;
    for (int i = 4; i < 8; ++i) {
      const uint8_t letter = at_[i] & ~0x20u;
      if (letter < 'A' || letter > 'Z') return false;
    }
    chunk.type = BigEndian(at_ + 4);
    chunk.data = at_ + 8;
    chunk.length = length;
    // The CRC covers the type and the data.
    if (uint32_t(libdeflate_crc32(0, at_ + 4, size_t(length) + 4)) != BigEndian(at_ + 8 + length)) return false;
    at_ += 12 + size_t(length);
    return true;
  }

 private:
  const uint8_t* at_;
  const uint8_t* end_;
};

struct Header {
  uint32_t width = 0, height = 0;
  uint8_t colourType = 0;
  size_t pixelBytes = 0;
};

bool ReadHeader(const Chunk& c, Header& h) {
  if (c.type != kIHDR || c.length != 13) return false;
  h.width = BigEndian(c.data);
  h.height = BigEndian(c.data + 4);
  const uint8_t depth = c.data[8];
  h.colourType = c.data[9];
  const uint8_t compression = c.data[10], filter = c.data[11], interlace = c.data[12];
  if (h.width == 0 || h.height == 0 || h.width > uint32_t(CImage::kMaxSide) || h.height > uint32_t(CImage::kMaxSide))
    return false;
  if (depth != 8 || (h.colourType != kColourRgb && h.colourType != kColourRgba) || compression != 0 || filter != 0 ||
      interlace != 0)
    return false;
  h.pixelBytes = h.colourType == kColourRgba ? 4 : 3;
  return true;
}

// The stores a thread reuses from picture to picture.
struct Stores {
  std::vector<uint8_t> idat;
  std::unique_ptr<uint8_t[]> rows{new (std::nothrow) uint8_t[kMaxInflatedBytes]};
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  ~Stores() {
    if (inflater) libdeflate_free_decompressor(inflater);
  }
};

Stores& ThreadStores() {
  thread_local Stores stores;
  return stores;
}

// The IDAT data as one run of bytes: a single chunk's own, or gathered.
// Then IEND must follow, with only ancillary chunks (not tRNS) between. The
// gathering may throw std::bad_alloc.
bool TakeImageData(ChunkReader& reader, Chunk& chunk, std::vector<uint8_t>& gathered, const uint8_t*& data,
                   size_t& size) {
  const Chunk first = chunk;
  size_t count = 0;
  gathered.clear();
  bool more = true;
  while (more && chunk.type == kIDAT) {
    if (count == 1) gathered.assign(first.data, first.data + first.length);
    if (count >= 1) gathered.insert(gathered.end(), chunk.data, chunk.data + chunk.length);
    ++count;
    more = reader.Next(chunk);
  }
  if (!more) return false;
  for (;;) {
    if (chunk.type == kIEND) break;
    if (chunk.type == kTRNS || (chunk.type & kAncillaryBit) == 0) return false;
    if (!reader.Next(chunk)) return false;
  }
  if (chunk.length != 0) return false;
  data = count == 1 ? first.data : gathered.data();
  size = count == 1 ? first.length : gathered.size();
  return true;
}

// Unfiltering, one pixel of N bytes at a time; row and previous are the
// row's bytes after its filter byte (previous: zeros for the first row).
template <size_t N>
void UndoSub(uint8_t* row, size_t bytes) {
  for (size_t i = N; i < bytes; ++i) row[i] = uint8_t(row[i] + row[i - N]);
}

void UndoUp(uint8_t* row, const uint8_t* previous, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) row[i] = uint8_t(row[i] + previous[i]);
}

template <size_t N>
void UndoAverage(uint8_t* row, const uint8_t* previous, size_t bytes) {
  for (size_t i = 0; i < N; ++i) row[i] = uint8_t(row[i] + (previous[i] >> 1));
  for (size_t i = N; i < bytes; ++i) row[i] = uint8_t(row[i] + ((unsigned(row[i - N]) + previous[i]) >> 1));
}

#if !defined(__SSE2__)
uint8_t PaethByte(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return uint8_t(a);
  return uint8_t(pb <= pc ? b : c);
}
#endif

template <size_t N>
void UndoPaeth(uint8_t* row, const uint8_t* previous, size_t bytes) {
  // The first pixel has no left or upper-left neighbour: its predictor is the one above.
  for (size_t i = 0; i < N; ++i) row[i] = uint8_t(row[i] + previous[i]);
#if defined(__SSE2__)
  // The bytes of one pixel side by side as 16-bit lanes; each pixel needs the one before it.
  const __m128i zero = _mm_setzero_si128();
  auto load = [&](const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, N);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), zero);
  };
  auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
  __m128i a = load(row), c = load(previous);
  for (size_t i = N; i + N <= bytes; i += N) {
    const __m128i b = load(previous + i);
    const __m128i pa = abs16(_mm_sub_epi16(b, c)), pb = abs16(_mm_sub_epi16(a, c));
    const __m128i pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
    // a where pa <= pb and pa <= pc, else b where pb <= pc, else c.
    const __m128i takeA = _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)),
                                           _mm_set1_epi16(-1));
    const __m128i takeB = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
    const __m128i bOrC = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, c));
    const __m128i predictor = _mm_or_si128(_mm_and_si128(takeA, a), _mm_andnot_si128(takeA, bOrC));
    const __m128i pixel = _mm_and_si128(_mm_add_epi16(load(row + i), predictor), _mm_set1_epi16(0xFF));
    const uint32_t out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, zero)));
    std::memcpy(row + i, &out, N);
    a = pixel;
    c = b;
  }
#else
  for (size_t i = N; i < bytes; ++i) row[i] = uint8_t(row[i] + PaethByte(row[i - N], previous[i], previous[i - N]));
#endif
}

template <size_t N>
bool Unfilter(uint8_t* rows, const Header& h) {
  const size_t bytes = size_t(h.width) * N;
  static const uint8_t kZeros[4 * size_t(CImage::kMaxSide)] = {};
  const uint8_t* previous = kZeros;
  for (uint32_t y = 0; y < h.height; ++y) {
    uint8_t* line = rows + size_t(y) * (bytes + 1);
    uint8_t* row = line + 1;
    switch (static_cast<Filter>(line[0])) {
      case Filter::kNone:
        break;
      case Filter::kSub:
        UndoSub<N>(row, bytes);
        break;
      case Filter::kUp:
        UndoUp(row, previous, bytes);
        break;
      case Filter::kAverage:
        UndoAverage<N>(row, previous, bytes);
        break;
      case Filter::kPaeth:
        UndoPaeth<N>(row, previous, bytes);
        break;
      default:
        return false;
    }
    previous = row;
  }
  return true;
}

// Red-green-blue(-alpha) rows into the picture's blue-green-red-alpha ones.
void PutRows(CImage* image, const uint8_t* rows, const Header& h, bool keepAlpha) {
  const size_t n = h.pixelBytes, bytes = size_t(h.width) * n;
  for (uint32_t y = 0; y < h.height; ++y) {
    const uint8_t* in = rows + size_t(y) * (bytes + 1) + 1;
    uint8_t* out = image->GetPixelAddress(0, int32_t(y));
    for (uint32_t x = 0; x < h.width; ++x, in += n, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = keepAlpha ? in[3] : 0xFF;
    }
  }
}

}  // namespace

Outcome Decode(CImage* image, const uint8_t* data, size_t size, bool alphaWanted, bool refuseOpaqueForAlpha) {
  if (image == nullptr || data == nullptr || size < 8) return Outcome::kDeclined;
  ChunkReader reader(data, size);
  Chunk chunk;
  Header h;
  if (!reader.Next(chunk) || !ReadHeader(chunk, h)) return Outcome::kDeclined;
  if (alphaWanted && refuseOpaqueForAlpha && h.colourType != kColourRgba) return Outcome::kDeclined;
  const size_t inflated = size_t(h.height) * (size_t(h.width) * h.pixelBytes + 1);
  if (inflated > kMaxInflatedBytes) return Outcome::kDeclined;
  // Before the image data only ancillary chunks, and no transparency.
  do {
    if (!reader.Next(chunk)) return Outcome::kDeclined;
    if (chunk.type == kTRNS || (chunk.type != kIDAT && (chunk.type & kAncillaryBit) == 0))
      return Outcome::kDeclined;
  } while (chunk.type != kIDAT);
  Stores& stores = ThreadStores();
  const uint8_t* stream = nullptr;
  size_t streamBytes = 0;
  if (stores.inflater == nullptr || !stores.rows) return Outcome::kDeclined;
  try {
    if (!TakeImageData(reader, chunk, stores.idat, stream, streamBytes)) return Outcome::kDeclined;
  } catch (const std::bad_alloc&) {
    return Outcome::kDeclined;
  }
  // zlib holds a stream to the window its header names, libdeflate does not:
  // only a window that covers every row, or the largest, is taken here.
  if (streamBytes < 2 || (stream[0] >> 4) > 7) return Outcome::kDeclined;
  const unsigned windowLog = (stream[0] >> 4) + 8u;
  if (windowLog != 15 && inflated > (size_t(1) << windowLog)) return Outcome::kDeclined;
  size_t read = 0, written = 0;
  if (libdeflate_zlib_decompress_ex(stores.inflater, stream, streamBytes, stores.rows.get(), inflated, &read,
                                    &written) != LIBDEFLATE_SUCCESS ||
      read != streamBytes || written != inflated)
    return Outcome::kDeclined;
  const bool rgba = h.colourType == kColourRgba;
  if (!(rgba ? Unfilter<4>(stores.rows.get(), h) : Unfilter<3>(stores.rows.get(), h))) return Outcome::kDeclined;
  if (!image->Create(int32_t(h.width), int32_t(h.height), 32)) return Outcome::kDeclined;
  PutRows(image, stores.rows.get(), h, rgba && alphaWanted);
  return Outcome::kDecoded;
}

}  // namespace plain_png
