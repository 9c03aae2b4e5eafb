// The plainest PNG files, held whole in memory, decoded without libpng:
// 8-bit red-green-blue with or without alpha, not interlaced, no palette or
// transparency chunk, only IHDR, IDAT and IEND among the critical chunks,
// every chunk's CRC right, one zlib stream with a 32 KiB window that inflates
// to exactly the picture's rows (libdeflate, Adler-32 checked), every row
// filter known. Saved thumbnails and the album's pictures are all such files;
// libpng's own unfiltering goes a byte at a time, and its inflate is slower.
//
// Anything else, or any fault at all, is declined before the picture is
// touched and left to libpng, which then decodes it or gives the verdict (and
// its warnings): a file decoded here is one libpng decodes to the same
// pixels. The first 8 bytes are the signature, taken as the caller found it.
//
// Bounded: pictures whose inflated rows exceed kMaxInflatedBytes are declined;
// the inflated rows and the gathered IDAT data live in the calling thread's
// own reused stores (at most kMaxInflatedBytes and the file's size), so a
// page of thumbnails asks the heap only for the pictures. Any thread.
#pragma once
#include <cstddef>
#include <cstdint>

class CImage;

namespace plain_png {

constexpr size_t kMaxInflatedBytes = 256u << 10;
// A chunk longer than this is refused by both readers (libpng before it
// allocates it), whatever its kind.
constexpr uint32_t kMaxChunkBytes = 8u << 20;

enum class Outcome { kDecoded, kDeclined };

// Into image as a 32-bit blue-green-red-alpha picture; the alpha is 255
// unless the file has one and alphaWanted. refuseOpaqueForAlpha: a file
// without alpha is declined when alpha is wanted (a file on disk read for its
// alpha is refused by the libpng path).
Outcome Decode(CImage* image, const uint8_t* data, size_t size, bool alphaWanted, bool refuseOpaqueForAlpha);

}  // namespace plain_png
