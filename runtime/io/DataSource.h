// The stream interface every picture, script, sound and movie is read through:
// open a source (an archive, a folder, a block of memory), open one entry by
// name, then read it from its start with its size known in advance.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class DataSource {
 public:
  virtual ~DataSource() = default;
  // Opens the source: an archive by its base name (with directory), a folder by its path.
  virtual bool Open(const char* name) = 0;
  // Adds one more part to an open source; only archives do something.
  virtual bool OpenPart(const char* name) = 0;
  // Closes the source and its entry.
  virtual bool Close() = 0;
  // Opens one entry for reading from its start.
  virtual bool OpenEntry(const char* entryName) = 0;
  // Copies up to count bytes from the current position and advances it. Returns the
  // number delivered; 0 at the end of the entry or on a failed read; -1 when nothing is open.
  virtual int32_t Read(void* buffer, uint32_t count) = 0;
  // Sets the read position from the entry's start; every source supports 0.
  virtual bool Seek(uint32_t position) = 0;
  // Closes the entry; the source stays open.
  virtual bool CloseEntry() = 0;
  // Returns the object to its unopened state.
  virtual bool Reset() = 0;
  // The length of the open entry.
  virtual uint32_t Size() = 0;
  // A second, independent object of the same class on the same source, or null.
  virtual std::unique_ptr<DataSource> Clone() = 0;
  // The name of the entry last opened.
  virtual const std::string& GetEntryName() = 0;
};
