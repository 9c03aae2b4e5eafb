// A picture in memory: 8, 16, 24 or 32 bits per pixel, rows top-down with no
// row alignment, 32-bit pixels stored blue, green, red, alpha. The pixel store
// starts on a cache line (kStoreAlignment), so that the blend kernels' 32-byte
// steps over rows of whole lines never straddle two.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Win32Types.h"
#include "runtime/archive/ArchiveId.h"

class DataSource;

class CImage {
 public:
  // Largest side and pixel store an image may have; sizes from outside input
  // (picture headers) beyond this are refused instead of allocated.
  static constexpr int32_t kMaxSide = 16384;
  static constexpr uint64_t kMaxBytes = 64ull << 20;
  static constexpr size_t kStoreAlignment = 64;

  // Places source part s at point at of a W x H destination, both clipped; false
  // when nothing of it lands there. s is limited to the sw x sh source.
  static bool ClipPlacement(RECT& s, POINT& at, int32_t sw, int32_t sh, int32_t W, int32_t H);

  CImage();
  CImage(int32_t width, int32_t height, int32_t bpp);
  ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  bool Create(int32_t width, int32_t height, int32_t bpp);
  void Release();
  void Clear();
  bool Copy(const CImage* source);

  bool IsValid() const { return valid_; }
  int32_t Width() const { return valid_ ? width_ : 0; }
  int32_t Height() const { return valid_ ? height_ : 0; }
  int32_t BitsPerPixel() const { return bpp_; }
  int32_t BytesPerPixel() const { return bytesPerPixel_; }
  int32_t Pitch() const { return pitch_; }
  uint32_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  // First pixel; none while the image is not valid.
  uint8_t* Bits() const;
  uint8_t* GetPixelAddress(int32_t x, int32_t y) const;

  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  // Fills (32-bit images only).
  void FillRect(const RECT* rect, COLORREF colour, int alpha);
  void FillRectAlpha(const RECT* rect, COLORREF colour, int opacity);
  void ClearToColor(COLORREF colour);
  void Invert();

  // Copies and blends; this image is the destination. Blt copies between
  // images of one depth only: another depth is refused with a debug line.
  bool Blt(const CImage* source, const RECT* sourceRect, int32_t x, int32_t y);
  void AlphaBlt(const CImage* source, const RECT* sourceRect, const POINT* dest);
  void AlphaBltAt(const CImage* source, const POINT* dest) { AlphaBlt(source, nullptr, dest); }
  void AlphaBltOpacity(const CImage* source, const RECT* sourceRect, const POINT* dest, int opacity);
  void BltNonTransparent(const CImage* source, const RECT* sourceRect, const POINT* dest);
  bool MaxBlt(const CImage* source, const RECT* sourceRect, int32_t x, int32_t y, int opacity);

  // Pixel access (32-bit images).
  uint32_t GetPixel(int32_t x, int32_t y) const;
  uint32_t GetPixelRaw(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, COLORREF colour, int alpha);

  // PNG loading and saving.
  bool Load(int archiveIndex, const std::string& entryName, bool alphaWanted);
  bool Load(ArchiveId archive, const std::string& entryName, bool alphaWanted) {
    return Load(ArchiveNumber(archive), entryName, alphaWanted);
  }
  bool LoadPNGStream(DataSource* stream, bool alphaWanted);
  bool LoadFile(const std::string& path, bool alphaWanted);
  bool SavePNG(const std::string& path) const;

  // Filters and transforms; this image is the target.
  void Stretch(const CImage* source, const RECT* destRect, const RECT* sourceRect);
  void Scale(const CImage* source, double factor);
  void Rotate(const CImage* source, const POINT* destCentre, const POINT* sourceCentre, double angle);
  void BlendHalf(const CImage* source);
  void StretchToFit(const CImage* source);
  void StretchToSize(const CImage* source, int32_t width, int32_t height);
  void StretchToRect(const CImage* source, const RECT* rect);

 private:
  // Create, a fresh store zeroed only when zeroFresh: a caller that writes
  // every byte next needs no zeros.
  bool Shape(int32_t width, int32_t height, int32_t bpp, bool zeroFresh);

  std::string name_;
  bool valid_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bpp_ = 0;
  int32_t bytesPerPixel_ = 0;
  int32_t pitch_ = 0;
  uint32_t size_ = 0;
  struct StoreDelete {
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t[], StoreDelete> store_;
  size_t capacity_ = 0;
};
