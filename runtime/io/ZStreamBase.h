// One zlib stream state, shared by the compressing and decompressing file streams.
#pragma once
#include <zlib.h>

class ZStreamBase {
 public:
  ZStreamBase() = default;
  virtual ~ZStreamBase() = default;
  ZStreamBase(const ZStreamBase&) = delete;
  ZStreamBase& operator=(const ZStreamBase&) = delete;

 protected:
  z_stream stream_{};
  bool streamReady_ = false;
};
