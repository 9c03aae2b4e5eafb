// A whole entry of another source, held in memory so that a decoder thread can
// read it without touching the source.
#pragma once
#include <memory>
#include <string>

#include "runtime/base/CBuffer.h"
#include "runtime/io/DataSource.h"

class MemoryStream : public DataSource {
 public:
  explicit MemoryStream(const char* name = nullptr);

  bool Open(const char* name) override;
  bool OpenPart(const char*) override { return true; }
  bool Close() override { return true; }
  bool OpenEntry(const char* entryName) override;
  int32_t Read(void* buffer, uint32_t count) override;
  bool Seek(uint32_t position) override;
  bool CloseEntry() override { return Reset(); }
  bool Reset() override;
  uint32_t Size() override { return size_; }
  std::unique_ptr<DataSource> Clone() override { return nullptr; }
  const std::string& GetEntryName() override { return entryName_; }

  // Loads the entry open in the other source, read whole from its current position.
  bool LoadFrom(DataSource* source);

 private:
  std::string entryName_;
  uint32_t size_ = 0;
  uint32_t position_ = 0;
  std::unique_ptr<CBuffer> data_;
};
