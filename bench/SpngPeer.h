// libspng decoding one PNG file into memory, the second PNG peer beside
// libpng: the same checks as the player's reader and libpng's defaults (every
// chunk's CRC checked, a bad one in a critical chunk fails the read, one in an
// ancillary chunk drops that chunk), the same size limits (16384 pixels a
// side, 8 MiB a chunk), eight-bit red-green-blue-alpha out.
#pragma once
#include <spng.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench_pictures {

inline bool SpngDecodeFile(const char* path, std::vector<uint8_t>& pixels) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  spng_ctx* ctx = spng_ctx_new(0);
  bool ok = ctx != nullptr;
  size_t size = 0;
  ok = ok && spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_DISCARD) == 0;
  ok = ok && spng_set_image_limits(ctx, 16384, 16384) == 0;
  ok = ok && spng_set_chunk_limits(ctx, 8u << 20, 8u << 20) == 0;
  ok = ok && spng_set_png_file(ctx, file) == 0;
  ok = ok && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
  if (ok) pixels.resize(size);
  ok = ok && spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
  spng_ctx_free(ctx);
  std::fclose(file);
  return ok;
}

}  // namespace bench_pictures
