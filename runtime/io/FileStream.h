// Serves the plain files of one folder as entries. An entry name stays below
// the folder: absolute names and ".." parts are refused.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "runtime/io/DataSource.h"
#include "runtime/io/FileReader.h"

class FileStream : public DataSource {
 public:
  explicit FileStream(const char* folder = nullptr);
  ~FileStream() override { Close(); }

  bool Open(const char* folder) override;
  bool OpenPart(const char*) override { return false; }
  bool Close() override;
  bool OpenEntry(const char* entryName) override;
  int32_t Read(void* buffer, uint32_t count) override;
  bool Seek(uint32_t position) override;
  bool CloseEntry() override;
  bool Reset() override { return Close(); }
  uint32_t Size() override;
  std::unique_ptr<DataSource> Clone() override;
  const std::string& GetEntryName() override { return entryName_; }

  // Whether the name is relative and never climbs out of its folder.
  static bool IsSafeEntryName(const std::string& name);

 private:
  // Closed while no entry is open.
  FileReader file_;
  std::optional<std::string> folder_;
  std::string entryName_;
  std::string entryPath_;
};
