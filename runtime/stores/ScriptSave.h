// Writes a save file: a raw header (identifier, comment, route number), then
// text lines through one compressed stream. The bytes go to a temporary file
// beside the named one; only a Close after every write succeeded puts it in
// place, so a failed or abandoned save leaves the old file as it was.
// Lines gather in a buffer that goes to the compressor in large blocks; a
// failure shows at the write that hands a block over, and always at Close.
// A writer with many lines formats them into a block of its own and hands
// the block over whole (WriteLines): one call instead of one per line, and
// no copy.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "runtime/stores/ScriptStream.h"

class ZDeflator;

class ScriptSave : public ScriptStream {
 public:
  ScriptSave();
  ~ScriptSave() override;

  // Finishes the file and puts it in place; false when any write failed.
  bool Close() override;
  // Drops the file being written; the named file stays as it was.
  void Abandon();
  virtual bool Open(const std::string& fileName, const std::string& identifier, const std::string& comment);
  virtual bool WriteLine(const char* text);
  // The text and one line feed; false when the stream refused either.
  virtual bool WriteLine(const std::string& text);
  // Whole lines, each ended by its LF, written as they stand; false when
  // the stream refused any of them.
  virtual bool WriteLines(std::string_view lines);

 private:
  // Hands the gathered lines to the compressor.
  bool Flush();
  bool Deflate(std::string_view bytes);

  std::unique_ptr<ZDeflator> deflator_;
  std::string pending_;
  bool open_ = false;
};
