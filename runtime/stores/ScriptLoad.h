// Reads a save file: the raw header, then text lines from one compressed stream.
#pragma once
#include <memory>
#include <string>

#include "runtime/stores/ScriptStream.h"

class ZInflator;

class ScriptLoad : public ScriptStream {
 public:
  ScriptLoad();
  ~ScriptLoad() override;

  bool Close() override;
  virtual bool Open(const std::string& fileName, std::string& identifier);
  // One line up to LF, CR or a zero byte (not stored); false at the end of
  // the stream, the line then holding what was gathered.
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
