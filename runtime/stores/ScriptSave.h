// Writes a save file: a raw header (identifier, comment, route number), then
// text lines through one compressed stream.
#pragma once
#include <memory>
#include <string>

#include "runtime/stores/ScriptStream.h"

class ZDeflator;

class ScriptSave : public ScriptStream {
 public:
  ScriptSave();
  ~ScriptSave() override;

  bool Close() override;
  virtual bool Open(const std::string& fileName, const std::string& identifier, const std::string& comment);
  virtual bool WriteLine(const char* text);
  // The text and one line feed; false when the stream refused either.
  virtual bool WriteLine(const std::string& text);

 private:
  std::unique_ptr<ZDeflator> deflator_;
  bool open_ = false;
};
