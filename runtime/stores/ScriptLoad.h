// Reads a save file: the raw header, then text lines from one compressed stream.
// Everything read from the file is bounded, so a damaged or hostile file ends
// the reading instead of exhausting memory: the identifier and the comment
// at kMaxHeaderBytes, a line at kMaxLineBytes, the whole inflated body at
// kMaxBodyBytes and its number of lines at kMaxLines (a body of empty lines
// inflates from little and costs a call per line). Going past a bound fails
// the read and closes the stream.
// Open replaces the identifier it is given with the file's.
// ReadLineView is the one reader a stream of other lines overrides; it
// hands out views of the inflated body.
// A file as every save writes it (a stream with the full window that
// inflates whole, checksum and all, within kMaxBodyBytes, in a file of at
// most a quarter of that) is read whole and inflated at once: its lines are
// then views of the body, held until Close, and a read costs no call into
// the inflater. Any other file (damaged, oversized, of another stream) is
// read again from its start in blocks as a stream, a line that crosses from
// one block into the next copied, and gives the same lines up to where it
// fails.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/io/ZInflator.h"
#include "runtime/stores/ScriptStream.h"

class ScriptLoad : public ScriptStream {
 public:
  // Far above the program's own identifier and comments.
  static constexpr size_t kMaxHeaderBytes = 1024;
  // The longest line a read gives; a longer one fails it.
  static constexpr size_t kMaxLineBytes = ZInflator::kMaxLineBytes;
  // Room for ten thousand backlog entries several times over.
  static constexpr size_t kMaxBodyBytes = 64u * 1024 * 1024;
  // Ten thousand backlog entries take some three hundred thousand lines.
  static constexpr size_t kMaxLines = 2u * 1024 * 1024;

  ScriptLoad();
  ~ScriptLoad() override;

  bool Close() override;
  virtual bool Open(const std::string& fileName, std::string& identifier);
  // One line up to LF, CR or a zero byte (not stored); false at the end of
  // the stream or on a damaged one, the line then holding what was gathered,
  // and for a line or a body over its bound. The view stays valid until the
  // next read or Close.
  virtual bool ReadLineView(std::string_view& line);
  // The same line, copied.
  bool ReadLine(std::string& line);
  // For a reader that splits lines itself by ReadLineView's rules: the
  // unread rest of a body read whole, and how many more lines a read may
  // give; false for a file read as a stream and after Close. kRestPadding
  // readable bytes follow the rest, so a search may read whole sixteen-byte
  // steps up to its end. A reader that overrides ReadLineView overrides this
  // too.
  virtual bool PeekRest(std::string_view& rest, size_t& linesLeft);
  // Marks the first bytes of the rest, lines whole lines each with its end,
  // as read.
  virtual void SkipRest(size_t bytes, size_t lines);
  static constexpr size_t kRestPadding = 16;
  virtual const std::string& GetComment() const;
  // True when every view a read has given stays valid until Close, not only
  // until the next read: the body is in memory whole. A stream that hands
  // out views of its own says so itself.
  virtual bool KeepsLinesUntilClose() const { return whole_ != nullptr; }
  // The body of a file read whole, shared with a reader that keeps views of
  // its lines past Close, and its bytes; null and empty for any other file
  // and after Close.
  std::shared_ptr<const char[]> ShareBody() const { return whole_; }
  std::string_view BodyBytes() const { return std::string_view(whole_.get(), wholeSize_); }

 private:
  // Reads and inflates a clean file whole; false, holding nothing, for any
  // other, which is then read as a stream.
  bool OpenWhole(const std::string& fileName, std::string& identifier);
  // A read of the whole body that is not of an ended line within the bounds.
  bool ReadWholeLineView(std::string_view& line);
  // A read of a file read as a stream.
  bool ReadStreamLineView(std::string_view& line);
  // Refills the line buffer; false when the stream gives nothing more.
  bool Refill();

  // The inflated body of a file read whole, and the read position in it.
  std::shared_ptr<char[]> whole_;
  size_t wholeSize_ = 0;
  size_t wholeAt_ = 0;
  std::unique_ptr<ZInflator> inflator_;
  std::string comment_;
  std::string buffer_;
  // A line that crosses from one block into the next, gathered.
  std::string spill_;
  size_t cursor_ = 0;
  size_t filled_ = 0;
  size_t bodyBytes_ = 0;
  size_t lines_ = 0;
  bool open_ = false;
};
