// PNG files in and out of CImage, through libpng with the program's own input,
// output, error and warning callbacks. libpng errors end a read or write
// through libpng's own jump buffer; nothing is thrown through the library.
// A read holds the picture's store, an input block of at most 64 KB (the
// source is read in large blocks, not per chunk) and a fixed budget of libpng
// memory (under 1 MB); chunks beyond the header, palette, transparency and image data are
// skipped unread, so texts, profiles and the like cost nothing. A small
// archive picture (kKeptArchivePictureBytes) is read whole instead and may
// come from the picture cache without a decode. Bytes already in memory go
// first to the plain decoder (PlainPngDecoder.h), which takes the plainest
// files without libpng and leaves every other one, and every fault, to it.
#pragma once
#include <png.h>

#include <memory>
#include <string>

#include "platform/Win32Types.h"
#include "runtime/archive/ArchiveId.h"

class CImage;
class DataSource;

// The base of decoder holders: only its destructor is virtual.
class PngHolder {
 public:
  virtual ~PngHolder() = default;
};

// Decoder state of one read; destroyed on every way out of it.
class CPNG : public PngHolder {
 public:
  CPNG() = default;
  ~CPNG() override { Destroy(nullptr); }
  CPNG(const CPNG&) = delete;
  CPNG& operator=(const CPNG&) = delete;

  // Creates the read structure with the linked library's version and the callbacks below.
  bool Create(const char* libraryVersion);
  bool CreateInfo();
  void Destroy(png_infop endInfo);

  static void error_func(png_structp decoder, png_const_charp message);
  static void warning_func(png_structp decoder, png_const_charp message);

  png_structp png = nullptr;
  png_infop info = nullptr;
  // The library's memory of this read, now and at its highest.
  size_t bytesHeld = 0;
  size_t peakBytes = 0;
};

// The most memory libpng held during the last read on this thread, the
// picture's own store not counted.
size_t PngDecoderPeakBytes();

// Where LoadImageFromArchive finds archive n (0-9); set by whoever owns the archives.
extern DataSource* (*archiveLookup)(int index);
// The hook's answer for an archive; null while no one set the hook.
inline DataSource* LookUpArchive(ArchiveId id) {
  return archiveLookup != nullptr ? archiveLookup(ArchiveNumber(id)) : nullptr;
}

// An entry and its decoded picture both this small are kept in the program's
// picture cache (pictureCache, when there is one) and taken from it while the
// entry holds the same bytes; page fills load the same thumbnails and icons
// again and again.
constexpr uint32_t kKeptArchivePictureBytes = 64u << 10;
bool LoadImageFromArchive(CImage* image, int archiveIndex, const std::string& entryName, bool alphaWanted);
// The same picture, shared instead of copied: where LoadImageFromArchive
// would take it from the cache, the cache's own (never changed, held by the
// caller as long as it likes); else one of the caller's own. Null where
// LoadImageFromArchive would fail.
std::shared_ptr<const CImage> LoadSharedImageFromArchive(int archiveIndex, const std::string& entryName,
                                                         bool alphaWanted);
bool LoadPngFromStream(CImage* image, DataSource* stream, bool alphaWanted);
bool LoadPngFromFile(CImage* image, const std::string& path, bool alphaWanted);
// A picture file already read whole, decoded as LoadPngFromFile would decode
// that file; the bytes are the caller's and are only read.
bool LoadPngFromFileBytes(CImage* image, const uint8_t* data, size_t size, bool alphaWanted);

// A file's picture decoded straight into a part of a valid 32-bit image, with
// the bytes LoadPngFromFile(path, false) and a copy would put there. Only a
// colour picture of exactly the part's size that is not interlaced goes in;
// anything else is left to LoadPngFromFile. kSpoiled: the picture failed
// after its rows began, so the part holds a mix of old and new rows.
enum class PngInto { kDrawn, kUntouched, kSpoiled };
PngInto LoadPngFileInto(CImage* image, const RECT& area, const std::string& path);
