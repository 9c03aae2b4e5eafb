#include "runtime/image/CPNG.h"
#include "platform/FrameSize.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/RegularFile.h"
#include "runtime/image/CImage.h"
#include "runtime/image/PictureCache.h"
#include "runtime/image/PlainPngDecoder.h"
#include "runtime/archive/Archives.h"
#include "runtime/io/DataSource.h"
#include "runtime/io/FileBase.h"
#include "runtime/io/FileWriter.h"

namespace {
DataSource* ProgramArchive(int index) { return GetArchive(index); }
}  // namespace

DataSource* (*archiveLookup)(int index) = ProgramArchive;

namespace {

// What libpng may hold during one read besides the picture's own store: its
// structures, the inflate window and two rows of the widest picture at eight
// bytes a pixel. Chunks the player does not use are skipped unread.
constexpr size_t kDecoderBudget = (512u << 10) + 2 * 8 * size_t(CImage::kMaxSide);

// The bytes under a read, taken from the stream or file in large blocks:
// libpng asks for every chunk head, body and check sum separately, and each of
// those small asks would otherwise be a call into the source (for a folder
// entry, a system call).
class PngInput {
 public:
  static constexpr size_t kBlockBytes = 64u << 10;

  // A stream with `left` bytes still to come by its size (0: size unknown).
  PngInput(DataSource* stream, uint32_t left) : stream_(stream), left_(left) {
    Reserve(left > 0 ? std::min<size_t>(left, kBlockBytes) : kBlockBytes);
  }
  explicit PngInput(FILE* file) : file_(file) { Reserve(kBlockBytes); }
  // Bytes already in memory, handed over as they are asked for, no block between.
  PngInput(const uint8_t* data, size_t size) : memory_(data), memoryLeft_(size), inMemory_(true) {}

  bool Ready() const { return inMemory_ || block_ != nullptr; }

  // Exactly count bytes, or false when the source ends first.
  bool Take(uint8_t* out, size_t count) {
    if (inMemory_) {
      if (count > memoryLeft_) return false;
      std::memcpy(out, memory_, count);
      memory_ += count;
      memoryLeft_ -= count;
      return true;
    }
    const size_t have = end_ - at_;
    if (have >= count) {
      std::memcpy(out, block_.get() + at_, count);
      at_ += count;
      return true;
    }
    std::memcpy(out, block_.get() + at_, have);
    out += have;
    count -= have;
    at_ = end_ = 0;
    // A large ask goes straight into libpng's buffer.
    if (count >= capacity_) {
      while (count > 0) {
        const size_t got = Pull(out, count);
        if (got == 0) return false;
        out += got;
        count -= got;
      }
      return true;
    }
    while (end_ < count) {
      size_t got = Pull(block_.get() + end_, capacity_ - end_);
      // A source whose size overstates what is left may still hold the exact ask.
      if (got == 0) got = Pull(block_.get() + end_, count - end_);
      if (got == 0) return false;
      end_ += got;
    }
    std::memcpy(out, block_.get(), count);
    at_ = count;
    return true;
  }

 private:
  void Reserve(size_t bytes) {
    block_.reset(new (std::nothrow) uint8_t[bytes]);
    capacity_ = block_ ? bytes : 0;
  }

  // Up to n bytes from the source; 0 at its end or on a failure. A stream is
  // never asked past its size, for some sources deliver all or nothing.
  size_t Pull(uint8_t* out, size_t n) {
    if (file_) return std::fread(out, 1, n, file_);
    const uint32_t want = static_cast<uint32_t>(left_ > 0 ? std::min<size_t>(n, left_) : n);
    const int32_t got = stream_->Read(out, want);
    if (got <= 0) return 0;
    left_ -= std::min(left_, static_cast<uint32_t>(got));
    return static_cast<size_t>(got);
  }

  DataSource* stream_ = nullptr;
  FILE* file_ = nullptr;
  const uint8_t* memory_ = nullptr;
  size_t memoryLeft_ = 0;
  bool inMemory_ = false;
  uint32_t left_ = 0;
  std::unique_ptr<uint8_t[]> block_;
  size_t capacity_ = 0, at_ = 0, end_ = 0;
};

void PngReadCallback(png_structp decoder, png_bytep buffer, png_size_t count) {
  if (!buffer) return;
  if (!static_cast<PngInput*>(png_get_io_ptr(decoder))->Take(buffer, count)) png_error(decoder, "short read");
}

void PngWriteCallback(png_structp encoder, png_bytep data, png_size_t length) {
  if (!data) return;
  auto* writer = static_cast<FileWriter*>(png_get_io_ptr(encoder));
  if (writer->Write(data, static_cast<uint32_t>(length)) != static_cast<int32_t>(length))
    png_error(encoder, "write failed");
}

void PngFlushCallback(png_structp) {}

thread_local size_t lastPeakBytes = 0;

// Each block carries its size in front, so that a release can be counted.
constexpr size_t kBlockHeader = alignof(std::max_align_t);

png_voidp CountingMalloc(png_structp decoder, png_alloc_size_t size) {
  auto* holder = static_cast<CPNG*>(png_get_mem_ptr(decoder));
  if (size > kDecoderBudget - std::min(holder->bytesHeld, kDecoderBudget)) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(size + kBlockHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  holder->bytesHeld += size;
  holder->peakBytes = std::max(holder->peakBytes, holder->bytesHeld);
  return block + kBlockHeader;
}

void CountingFree(png_structp decoder, png_voidp pointer) {
  if (pointer == nullptr) return;
  auto* holder = static_cast<CPNG*>(png_get_mem_ptr(decoder));
  uint8_t* block = static_cast<uint8_t*>(pointer) - kBlockHeader;
  png_alloc_size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  holder->bytesHeld -= size;
  std::free(block);
}

struct DecodeJob {
  CImage* image;
  bool alphaWanted;
  bool fromFile;
  // Set: the rows go into this part of image, which the picture must fill
  // exactly, instead of into a new store; touched tells whether any row began.
  const RECT* area = nullptr;
  bool* touched = nullptr;
};

enum class Decoded { Ok, Failed, Refused };

// Sets the alpha byte of count blue-green-red-alpha pixels to 255, two pixels
// a word (the store is little-endian words, alpha on top).
void MakeOpaque(uint8_t* row, size_t count) {
  size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    uint64_t pair;
    std::memcpy(&pair, row + i * 4, 8);
    pair |= 0xFF000000FF000000ull;
    std::memcpy(row + i * 4, &pair, 8);
  }
  if (i < count) {
    uint32_t pixel;
    std::memcpy(&pixel, row + i * 4, 4);
    pixel |= 0xFF000000u;
    std::memcpy(row + i * 4, &pixel, 4);
  }
}

// Every libpng call of a read, under one jump buffer. Nothing here owns a
// resource that a jump out of the library would skip.
Decoded DecodeUnderJump(png_structp png, png_infop info, const DecodeJob& job) {
  if (setjmp(png_jmpbuf(png))) return Decoded::Failed;
  png_set_user_limits(png, CImage::kMaxSide, CImage::kMaxSide);
  png_set_chunk_malloc_max(png, plain_png::kMaxChunkBytes);
  // Only the header, the palette, the transparency and the image data make the
  // picture; every other chunk (texts, profiles, suggestions, exif) is skipped.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
  const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (job.fromFile && job.alphaWanted && !hasAlpha) return Decoded::Refused;
  // Colour pictures end as 32-bit blue-green-red-alpha in the libpng pass
  // itself: opaque ones get a 255 filler, an unwanted alpha is overwritten
  // with 255 as each row arrives. Grey with alpha drops it to stay 8-bit.
  const bool colour = (colourType & PNG_COLOR_MASK_COLOR) != 0;
  const bool opaqueColour = colour && !hasAlpha && !hasTrns;
  const bool forceOpaque = colour && hasAlpha && !job.alphaWanted;
  if (!job.alphaWanted && hasAlpha && !colour) png_set_strip_alpha(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (hasTrns) png_set_tRNS_to_alpha(png);
  if (depth > 8) png_set_strip_16(png);
  // Packed grey samples are widened too, so no row keeps stale bytes.
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  png_set_bgr(png);
  if (opaqueColour) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
  int bpp = 0;
  if (colourType == PNG_COLOR_TYPE_GRAY)
    bpp = 8;
  else if (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGB_ALPHA)
    bpp = 32;
  else
    return Decoded::Refused;
  if (bpp == 32 && png_get_channels(png, info) != 4) return Decoded::Refused;
  uint8_t* first = nullptr;
  size_t pitch = 0;
  if (job.area) {
    // Only a picture that covers the part exactly, in one pass, goes in: any
    // other would need rows of its own.
    const RECT& a = *job.area;
    if (bpp != 32 || passes != 1 || int64_t(width) != int64_t(a.right) - a.left ||
        int64_t(height) != int64_t(a.bottom) - a.top)
      return Decoded::Refused;
    if (png_get_rowbytes(png, info) > size_t(width) * 4) return Decoded::Refused;
    first = job.image->GetPixelAddress(a.left, a.top);
    pitch = static_cast<size_t>(job.image->Pitch());
    *job.touched = true;
  } else {
    if (!job.image->Create(static_cast<int32_t>(width), static_cast<int32_t>(height), bpp)) return Decoded::Refused;
    if (png_get_rowbytes(png, info) > static_cast<png_size_t>(job.image->Pitch())) return Decoded::Refused;
    first = job.image->Bits();
    pitch = static_cast<size_t>(job.image->Pitch());
  }
  // Rows go straight into the picture's store; the last pass completes each row.
  for (int pass = 0; pass < passes; ++pass) {
    const bool last = pass == passes - 1;
    for (png_uint_32 y = 0; y < height; ++y) {
      uint8_t* row = first + size_t(y) * pitch;
      png_read_row(png, row, nullptr);
      if (last && forceOpaque) MakeOpaque(row, width);
    }
  }
  png_read_end(png, nullptr);
  return Decoded::Ok;
}

bool Decode(PngInput& input, const DecodeJob& job) {
  if (!input.Ready()) return false;  // not enough memory
  CPNG holder;
  if (!holder.Create(PNG_LIBPNG_VER_STRING) || !holder.CreateInfo()) return false;  // not enough memory
  png_set_read_fn(holder.png, &input, PngReadCallback);
  bool ok = false;
  try {
    ok = DecodeUnderJump(holder.png, holder.info, job) == Decoded::Ok;
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  lastPeakBytes = holder.peakBytes;
  return ok;
}

// A picture on disk (a save's thumbnail, a wallpaper) as a stream: regular
// files only, so that a pipe in its place is refused instead of waited on.
FILE* OpenPictureFile(const std::string& path) {
  const int fd = platform::OpenRegularFileForReading(FileBase::HostPath(path).c_str());
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}

// An open file read past its signature, decoded and closed.
bool DecodeFile(FILE* file, const DecodeJob& job) {
  uint8_t signature[8];
  bool ok = false;
  if (std::fread(signature, 1, sizeof signature, file) == sizeof signature) {
    PngInput input(file);
    ok = Decode(input, job);
  }
  std::fclose(file);
  return ok;
}

}  // namespace

bool CPNG::Create(const char* libraryVersion) {
  png = png_create_read_struct_2(libraryVersion, this, &CPNG::error_func, &CPNG::warning_func, this, CountingMalloc,
                                 CountingFree);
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

size_t PngDecoderPeakBytes() { return lastPeakBytes; }

namespace {

// Bytes of a whole picture file (or entry) already in memory.
bool DecodeBytes(CImage* image, const uint8_t* data, size_t size, bool alphaWanted, bool fromFile) {
  if (!image || !data || size < 8) return false;
  if (plain_png::Decode(image, data, size, alphaWanted, fromFile) == plain_png::Outcome::kDecoded) {
    lastPeakBytes = 0;
    return true;
  }
  PngInput input(data + 8, size - 8);
  return Decode(input, DecodeJob{image, alphaWanted, fromFile});
}

// A small archive entry read whole into the reading thread's own store,
// valid until its next read.
struct WholeEntry {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
};

WholeEntry ReadWholeEntry(DataSource* archive, uint32_t size) {
  // One store per thread for the largest entry kept, reused by every read (a
  // page of thumbnails asks the heap for none), not zeroed first: the reads
  // fill it. The cache copies bytes only for a picture decoded afresh.
  thread_local const std::unique_ptr<uint8_t[]> store =
      std::make_unique_for_overwrite<uint8_t[]>(kKeptArchivePictureBytes);
  size = std::min(size, kKeptArchivePictureBytes);
  WholeEntry entry{store.get(), 0};
  while (entry.size < size) {
    const int32_t n = archive->Read(store.get() + entry.size, size - entry.size);
    if (n <= 0) break;
    entry.size += static_cast<uint32_t>(n);
  }
  return entry;
}

// A small archive entry read whole, and the key its picture is kept under.
struct KeptEntry {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  std::string key;
};

KeptEntry ReadKeptEntry(DataSource* archive, int archiveIndex, const std::string& entryName, bool alphaWanted,
                        uint32_t size) {
  const WholeEntry whole = ReadWholeEntry(archive, size);
  KeptEntry entry{whole.bytes, whole.size, {}};
  const std::string number = std::to_string(archiveIndex);
  const char* const kind = alphaWanted ? " alpha " : " opaque ";
  entry.key.reserve(sizeof "archive " + number.size() + std::strlen(kind) + entryName.size());
  entry.key.append("archive ").append(number).append(kind).append(entryName);
  return entry;
}

bool KeepsDecoded(const CImage& image) {
  return size_t(image.Pitch()) * size_t(image.Height()) <= kKeptArchivePictureBytes;
}

// A small archive picture (a thumbnail, an icon, a button strip) read whole
// and taken from the program's picture cache while the entry holds the same
// bytes, else decoded and kept.
bool LoadKeptArchivePicture(CImage* image, DataSource* archive, int archiveIndex, const std::string& entryName,
                            bool alphaWanted, uint32_t size) {
  const KeptEntry entry = ReadKeptEntry(archive, archiveIndex, entryName, alphaWanted, size);
  if (std::shared_ptr<const CImage> kept = pictureCache->Find(entry.key, entry.bytes, entry.size))
    return image->Copy(kept.get());
  if (!DecodeBytes(image, entry.bytes, entry.size, alphaWanted, false)) return false;
  if (KeepsDecoded(*image)) {
    auto copy = std::make_shared<CImage>();
    if (copy->Copy(image)) copy->SetName(entryName);
    if (copy->IsValid())
      pictureCache->Keep(entry.key, std::vector<uint8_t>(entry.bytes, entry.bytes + entry.size),
                         std::move(copy));
  }
  return true;
}

// The same picture as the cache keeps it, handed out itself: a page built
// again pays no copy of it.
std::shared_ptr<const CImage> ShareKeptArchivePicture(DataSource* archive, int archiveIndex,
                                                      const std::string& entryName, bool alphaWanted, uint32_t size) {
  const KeptEntry entry = ReadKeptEntry(archive, archiveIndex, entryName, alphaWanted, size);
  if (std::shared_ptr<const CImage> kept = pictureCache->Find(entry.key, entry.bytes, entry.size)) return kept;
  auto picture = std::make_shared<CImage>();
  if (!DecodeBytes(picture.get(), entry.bytes, entry.size, alphaWanted, false)) return nullptr;
  picture->SetName(entryName);
  if (KeepsDecoded(*picture))
    pictureCache->Keep(entry.key, std::vector<uint8_t>(entry.bytes, entry.bytes + entry.size), picture);
  return picture;
}

// Archive n's entry opened, or null.
DataSource* OpenArchiveEntry(int archiveIndex, const std::string& entryName) {
  DataSource* archive =
      (archiveIndex >= 0 && archiveIndex < kArchiveCount && archiveLookup) ? archiveLookup(archiveIndex) : nullptr;
  return archive && archive->OpenEntry(entryName.c_str()) ? archive : nullptr;
}

}  // namespace

bool LoadImageFromArchive(CImage* image, int archiveIndex, const std::string& entryName, bool alphaWanted) {
  if (!image) return false;
  DataSource* archive = OpenArchiveEntry(archiveIndex, entryName);
  if (!archive) {
    image->Create(kFrameWidth, kFrameHeight, 32);
    return false;
  }
  const uint32_t size = archive->Size();
  const bool small = size > 0 && size <= kKeptArchivePictureBytes;
  bool ok = false;
  if (small && pictureCache) {
    ok = LoadKeptArchivePicture(image, archive, archiveIndex, entryName, alphaWanted, size);
  } else if (small) {
    const WholeEntry whole = ReadWholeEntry(archive, size);
    ok = DecodeBytes(image, whole.bytes, whole.size, alphaWanted, false);
  } else {
    ok = LoadPngFromStream(image, archive, alphaWanted);
  }
  image->SetName(ok ? entryName : std::string());
  return ok;
}

std::shared_ptr<const CImage> LoadSharedImageFromArchive(int archiveIndex, const std::string& entryName,
                                                         bool alphaWanted) {
  DataSource* archive = OpenArchiveEntry(archiveIndex, entryName);
  if (!archive) return nullptr;
  const uint32_t size = archive->Size();
  const bool small = size > 0 && size <= kKeptArchivePictureBytes;
  if (small && pictureCache) return ShareKeptArchivePicture(archive, archiveIndex, entryName, alphaWanted, size);
  auto picture = std::make_shared<CImage>();
  if (small) {
    // Read whole, it decodes from memory as a kept one does.
    const WholeEntry whole = ReadWholeEntry(archive, size);
    if (!DecodeBytes(picture.get(), whole.bytes, whole.size, alphaWanted, false)) return nullptr;
  } else if (!LoadPngFromStream(picture.get(), archive, alphaWanted)) {
    return nullptr;
  }
  picture->SetName(entryName);
  return picture;
}

bool LoadPngFromStream(CImage* image, DataSource* stream, bool alphaWanted) {
  if (!image || !stream) return false;
  uint8_t signature[8];
  if (stream->Read(signature, sizeof signature) != 8) return false;
  const uint32_t size = stream->Size();
  PngInput input(stream, size > sizeof signature ? size - static_cast<uint32_t>(sizeof signature) : 0);
  return Decode(input, DecodeJob{image, alphaWanted, false});
}

bool LoadPngFromFile(CImage* image, const std::string& path, bool alphaWanted) {
  if (!image) return false;
  FILE* file = OpenPictureFile(path);
  if (!file) {
    image->Create(kFrameWidth, kFrameHeight, 32);
    return false;
  }
  return DecodeFile(file, DecodeJob{image, alphaWanted, true});
}

bool LoadPngFromFileBytes(CImage* image, const uint8_t* data, size_t size, bool alphaWanted) {
  return DecodeBytes(image, data, size, alphaWanted, true);
}

PngInto LoadPngFileInto(CImage* image, const RECT& area, const std::string& path) {
  if (!image || !image->IsValid() || image->BitsPerPixel() != 32 || area.left < 0 || area.top < 0 ||
      area.left >= area.right || area.top >= area.bottom || area.right > image->Width() ||
      area.bottom > image->Height())
    return PngInto::kUntouched;
  FILE* file = OpenPictureFile(path);
  if (!file) return PngInto::kUntouched;
  bool touched = false;
  DecodeJob job{image, false, true};
  job.area = &area;
  job.touched = &touched;
  if (DecodeFile(file, job)) return PngInto::kDrawn;
  return touched ? PngInto::kSpoiled : PngInto::kUntouched;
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
