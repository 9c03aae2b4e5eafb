#include "runtime/image/CPNG.h"
#include "platform/FrameSize.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/image/CImage.h"
#include "runtime/archive/Archives.h"
#include "runtime/io/DataSource.h"
#include "runtime/io/FileBase.h"
#include "runtime/io/FileWriter.h"

namespace {
DataSource* ProgramArchive(int index) { return GetArchive(index); }
}  // namespace

DataSource* (*archiveLookup)(int index) = ProgramArchive;

namespace {

// A chunk larger than this is refused before it is allocated.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

void PngStreamReadCallback(png_structp decoder, png_bytep buffer, png_size_t count) {
  if (!buffer) return;
  auto* stream = static_cast<DataSource*>(png_get_io_ptr(decoder));
  const int32_t got = stream->Read(buffer, static_cast<uint32_t>(count));
  if (got < 0 || static_cast<png_size_t>(got) != count) png_error(decoder, "short read");
}

void PngFileReadCallback(png_structp decoder, png_bytep buffer, png_size_t count) {
  if (!buffer) return;
  auto* file = static_cast<FILE*>(png_get_io_ptr(decoder));
  if (std::fread(buffer, 1, count, file) != count) png_error(decoder, "short read");
}

void PngWriteCallback(png_structp encoder, png_bytep data, png_size_t length) {
  if (!data) return;
  auto* writer = static_cast<FileWriter*>(png_get_io_ptr(encoder));
  if (writer->Write(data, static_cast<uint32_t>(length)) != static_cast<int32_t>(length))
    png_error(encoder, "write failed");
}

void PngFlushCallback(png_structp) {}

struct DecodeJob {
  CImage* image;
  bool alphaWanted;
  bool fromFile;
  std::vector<png_bytep>* rows;  // allocated by the caller, outside the jump
};

enum class Decoded { Ok, Failed, Refused };

// Every libpng call of a read, under one jump buffer. Nothing here owns a
// resource that a jump out of the library would skip: the row table lives
// in the caller.
Decoded DecodeUnderJump(png_structp png, png_infop info, DecodeJob& job) {
  if (setjmp(png_jmpbuf(png))) return Decoded::Failed;
  png_set_user_limits(png, CImage::kMaxSide, CImage::kMaxSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
  if (job.fromFile && job.alphaWanted && !hasAlpha) return Decoded::Refused;
  if (!job.alphaWanted && hasAlpha) png_set_strip_alpha(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth > 8) png_set_strip_16(png);
  // Packed grey samples are widened too, so no row keeps stale bytes.
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
  int bpp = 0;
  if (colourType == PNG_COLOR_TYPE_GRAY)
    bpp = 8;
  else if (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGB_ALPHA)
    bpp = 32;
  else
    return Decoded::Refused;
  if (!job.image->Create(static_cast<int32_t>(width), static_cast<int32_t>(height), bpp)) return Decoded::Refused;
  if (png_get_rowbytes(png, info) > static_cast<png_size_t>(job.image->Pitch())) return Decoded::Refused;
  job.rows->resize(height);
  for (png_uint_32 i = 0; i < height; ++i) (*job.rows)[i] = job.image->GetPixelAddress(0, static_cast<int32_t>(i));
  png_set_bgr(png);
  png_read_image(png, job.rows->data());
  png_read_end(png, nullptr);
  const bool widen = colourType == PNG_COLOR_TYPE_RGB && (!job.fromFile || !job.alphaWanted);
  if (widen) {
    for (png_uint_32 i = 0; i < height; ++i) {
      uint8_t* row = (*job.rows)[i];
      for (int32_t x = static_cast<int32_t>(width) - 1; x >= 0; --x) {
        const uint8_t b = row[x * 3], g = row[x * 3 + 1], r = row[x * 3 + 2];
        row[x * 4] = b;
        row[x * 4 + 1] = g;
        row[x * 4 + 2] = r;
        row[x * 4 + 3] = 255;
      }
    }
  }
  return Decoded::Ok;
}

bool Decode(CImage* image, void* io, png_rw_ptr reader, bool alphaWanted, bool fromFile) {
  CPNG holder;
  if (!holder.Create(PNG_LIBPNG_VER_STRING) || !holder.CreateInfo()) return false;  // not enough memory
  png_set_read_fn(holder.png, io, reader);
  std::vector<png_bytep> rows;
  DecodeJob job{image, alphaWanted, fromFile, &rows};
  try {
    return DecodeUnderJump(holder.png, holder.info, job) == Decoded::Ok;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool CPNG::Create(const char* libraryVersion) {
  png = png_create_read_struct(libraryVersion, this, &CPNG::error_func, &CPNG::warning_func);
  return png != nullptr;
}

bool CPNG::CreateInfo() {
  if (!png) return false;
  info = png_create_info_struct(png);
  if (!info) Destroy(nullptr);
  return info != nullptr;
}

void CPNG::Destroy(png_infop endInfo) {
  if (png) png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
  png = nullptr;
  info = nullptr;
}

void CPNG::error_func(png_structp decoder, png_const_charp message) {
  DebugPrintf("CPNG::error_func() : libpng error: %s\n", message);
  png_longjmp(decoder, 1);
}

void CPNG::warning_func(png_structp, png_const_charp message) {
  DebugPrintf("CPNG::error_func() : libpng warning: %s\n", message);
}

bool LoadImageFromArchive(CImage* image, int archiveIndex, const std::string& entryName, bool alphaWanted) {
  if (!image) return false;
  DataSource* archive =
      (archiveIndex >= 0 && archiveIndex < kArchiveCount && archiveLookup) ? archiveLookup(archiveIndex) : nullptr;
  if (!archive || !archive->OpenEntry(entryName.c_str())) {
    image->Create(kFrameWidth, kFrameHeight, 32);
    return false;
  }
  const bool ok = LoadPngFromStream(image, archive, alphaWanted);
  image->SetName(ok ? entryName : std::string());
  return ok;
}

bool LoadPngFromStream(CImage* image, DataSource* stream, bool alphaWanted) {
  if (!image || !stream) return false;
  uint8_t signature[8];
  if (stream->Read(signature, sizeof signature) != 8) return false;
  return Decode(image, stream, PngStreamReadCallback, alphaWanted, false);
}

bool LoadPngFromFile(CImage* image, const std::string& path, bool alphaWanted) {
  if (!image) return false;
  FILE* file = std::fopen(FileBase::HostPath(path).c_str(), "rb");
  if (!file) {
    image->Create(kFrameWidth, kFrameHeight, 32);
    return false;
  }
  uint8_t signature[8];
  bool ok = std::fread(signature, 1, sizeof signature, file) == sizeof signature &&
            Decode(image, file, PngFileReadCallback, alphaWanted, true);
  std::fclose(file);
  return ok;
}

bool CImage::Load(int archiveIndex, const std::string& entryName, bool alphaWanted) {
  return LoadImageFromArchive(this, archiveIndex, entryName, alphaWanted);
}

bool CImage::LoadPNGStream(DataSource* stream, bool alphaWanted) { return LoadPngFromStream(this, stream, alphaWanted); }

bool CImage::LoadFile(const std::string& path, bool alphaWanted) { return LoadPngFromFile(this, path, alphaWanted); }

namespace {

struct EncodeJob {
  const CImage* image;
  bool alpha;
};

bool EncodeUnderJump(png_structp png, png_infop info, const EncodeJob& job) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(job.image->Width()), static_cast<png_uint_32>(job.image->Height()),
               8, job.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_bgr(png);
  png_write_info(png, info);
  for (int32_t y = 0; y < job.image->Height(); ++y) png_write_row(png, job.image->GetPixelAddress(0, y));
  png_write_end(png, info);
  return true;
}

void WriteError(png_structp encoder, png_const_charp message) {
  DebugPrintf("CImage::SavePNG() : libpng error: %s\n", message);
  png_longjmp(encoder, 1);
}

void WriteWarning(png_structp, png_const_charp message) {
  DebugPrintf("CImage::SavePNG() : libpng warning: %s\n", message);
}

}  // namespace

bool CImage::SavePNG(const std::string& path) const {
  // 32-bit images are written with their alpha, 24-bit ones as they are; other
  // depths have no colour layout to write.
  if (!valid_ || (bpp_ != 32 && bpp_ != 24)) return false;
  // FileWriter writes beside the target and renames over it, so a failed save loses nothing.
  FileWriter writer;
  if (!writer.Open(path)) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, WriteError, WriteWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  if (ok) {
    png_set_write_fn(png, &writer, PngWriteCallback, PngFlushCallback);
    ok = EncodeUnderJump(png, info, EncodeJob{this, bpp_ == 32});
  }
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!ok) {
    writer.Discard();
    return false;
  }
  return writer.Finish();
}
