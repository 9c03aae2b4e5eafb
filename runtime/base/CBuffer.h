// An owned block of bytes with a choice of allocator, a wipe-before-release
// switch (for keys), and one-shot zlib inflation and deflation between buffers.
#pragma once
#include <cstdint>

class CBuffer {
 public:
  // Allocation kinds.
  static constexpr int32_t kNone = 0;
  static constexpr int32_t kArray = 1;    // new[] (the default)
  static constexpr int32_t kHeap = 2;     // the C library's heap
  static constexpr int32_t kGlobal = 3;   // the C library's heap, too, on this system
  static constexpr int32_t kPages = 4;    // anonymous pages, zeroed by the system

  CBuffer() = default;
  explicit CBuffer(int32_t size);
  ~CBuffer();
  CBuffer(const CBuffer&) = delete;
  CBuffer& operator=(const CBuffer&) = delete;

  void SetWipeOnFree(bool wipe) { wipe_ = wipe; }
  bool WipeOnFree() const { return wipe_; }

  // Holds size zeroed bytes of the kind; empty on a bad size or kind or when
  // memory runs out. Memory of the same size and kind is zeroed and reused.
  void Allocate(int32_t size, int32_t kind = kArray);
  bool Alloc(int32_t size, int32_t kind = kArray);
  void Free();
  void Clear() { Free(); }
  // Takes a copy of the other buffer's bytes (a null other does nothing).
  void CopyFrom(const CBuffer* other);

  // Inflates the source's bytes from the offset to its end into this buffer;
  // the number of bytes produced, -1 on any failure.
  int32_t Inflate(const CBuffer* source, int32_t offset);
  // Deflates the source's bytes into this buffer; the number produced or -1.
  int32_t Deflate(const CBuffer* source);

  uint8_t* Data() { return data_; }
  const uint8_t* Data() const { return data_; }
  int32_t Size() const { return size_; }
  int32_t Kind() const { return kind_; }
  bool Empty() const { return data_ == nullptr; }

 private:
  int32_t kind_ = kNone;
  int32_t size_ = 0;
  uint8_t* data_ = nullptr;
  bool wipe_ = false;
};
