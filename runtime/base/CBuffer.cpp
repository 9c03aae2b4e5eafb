/*
 * Manages one owned memory block through four allocation kinds, and runs zlib between such blocks.
 * Pointer, size and kind change together: a buffer is either empty (null, 0, kNone) or holds a
 * block whose recorded kind tells Free how to release it. The zlib methods write into memory
 * allocated beforehand and leave the size alone, so the caller must keep the returned byte count.
 */
#include "runtime/base/CBuffer.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/DebugOutput.h"
#include "runtime/base/Compression.h"

namespace {
// A wipe the optimiser may not drop.
void Wipe(void* p, size_t n) {
  volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
  while (n--) *v++ = 0;
}
}  // namespace

CBuffer::CBuffer(int32_t size) { Allocate(size, kArray); }

CBuffer::~CBuffer() { Free(); }

void CBuffer::Allocate(int32_t size, int32_t kind) {
  if (data_ != nullptr && size == size_ && kind == kind_) {
    if (kind_ != kPages) std::memset(data_, 0, static_cast<size_t>(size_));
    return;
  }
  // The old block goes first, so a refused or failed request leaves the buffer empty, not with its
  // former bytes.
  Free();
  if (size <= 0 || kind < kArray || kind > kPages) return;
  const size_t n = static_cast<size_t>(size);
  uint8_t* p = nullptr;
  switch (kind) {
    case kArray:
      p = new (std::nothrow) uint8_t[n];
      if (p) std::memset(p, 0, n);
      break;
    case kHeap:
    case kGlobal:
      p = static_cast<uint8_t*>(std::calloc(n, 1));
      break;
    case kPages: {
      void* m = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      // mmap reports failure as MAP_FAILED, not null; it is turned into null for the common check
      // below.
      p = m == MAP_FAILED ? nullptr : static_cast<uint8_t*>(m);
      break;
    }
  }
  if (p == nullptr) return;
  data_ = p;
  size_ = size;
  kind_ = kind;
}

bool CBuffer::Alloc(int32_t size, int32_t kind) {
  Allocate(size, kind);
  return data_ != nullptr;
}

void CBuffer::Free() {
  if (data_ != nullptr) {
    // The wipe needs both the live block and its size, so it comes before the release and before
    // the fields are reset.
    if (wipe_) Wipe(data_, static_cast<size_t>(size_));
    switch (kind_) {
      case kArray: delete[] data_; break;
      case kHeap:
      case kGlobal: std::free(data_); break;
      case kPages: munmap(data_, static_cast<size_t>(size_)); break;
    }
  }
  kind_ = kNone;
  size_ = 0;
  data_ = nullptr;
}

void CBuffer::CopyFrom(const CBuffer* other) {
  if (other == nullptr || other == this) return;
  if (other->size_ != size_) {
    Allocate(other->size_, kArray);
    // A failed allocation leaves size 0, which differs from the other's size, and nothing is
    // copied. When the sizes already match, this buffer keeps its own kind; otherwise it becomes
    // kArray.
    if (size_ != other->size_) return;
  }
  if (size_ > 0) std::memcpy(data_, other->data_, static_cast<size_t>(size_));
}

int32_t CBuffer::Inflate(const CBuffer* source, int32_t offset) {
  if (source == nullptr || offset < 0 || offset > source->size_) {
    DebugPrintf("CBuffer::Inflate() : zlib error : bad source\n");
    return -1;
  }
  // Offset 10 in a 100-byte source passes on 90 bytes. An offset equal to the size is accepted
  // here, but the empty input then makes the inflation fail with -1.
  return ::Inflate(source->data_ ? source->data_ + offset : nullptr, static_cast<uint32_t>(source->size_ - offset),
                   data_, static_cast<uint32_t>(size_));
}

int32_t CBuffer::Deflate(const CBuffer* source) {
  if (source == nullptr) return -1;
  return ::Deflate(source->data_, static_cast<uint32_t>(source->size_), data_, static_cast<uint32_t>(size_));
}
