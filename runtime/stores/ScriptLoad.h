// Reads a save file: the raw header, then text lines from one compressed stream.
// A line is at most kMaxLineBytes long; a longer one means a damaged file, so
// the read fails and the stream closes. Open replaces the identifier it is
// given with the file's.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "runtime/io/ZInflator.h"
#include "runtime/stores/ScriptStream.h"

class ScriptLoad : public ScriptStream {
 public:
  // The longest line a read gives; a longer one fails it.
  static constexpr size_t kMaxLineBytes = ZInflator::kMaxLineBytes;

  ScriptLoad();
  ~ScriptLoad() override;

  bool Close() override;
  virtual bool Open(const std::string& fileName, std::string& identifier);
  // One line up to LF, CR or a zero byte (not stored); false at the end of
  // the stream, the line then holding what was gathered, and for a line
  // longer than the cap.
  virtual bool ReadLine(std::string& line);
  virtual const std::string& GetComment() const;

 private:
  std::unique_ptr<ZInflator> inflator_;
  std::string comment_;
  std::string buffer_;
  size_t cursor_ = 0;
  size_t filled_ = 0;
  bool open_ = false;
};
