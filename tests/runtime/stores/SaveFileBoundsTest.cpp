// The save-file reader's bounds: a header string, the inflated body and
// stretches of the stream that give no bytes at all.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "runtime/stores/ScriptLoad.h"
#include "tests/support/TempDirectory.h"

namespace {

// A save file made by hand: header bytes, then the deflated body, with
// `emptyBlocks` empty flush blocks (five bytes each, no output) before it.
std::string MakeFile(const std::string& header, const std::string& body, int emptyBlocks = 0) {
  z_stream z{};
  deflateInit(&z, Z_DEFAULT_COMPRESSION);
  std::string out = header;
  std::vector<unsigned char> buffer(1 << 16);
  auto drain = [&](int flush, const std::string* in) {
    if (in) {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in->data()));
      z.avail_in = static_cast<uInt>(in->size());
    }
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0 || z.avail_in != 0);
  };
  for (int i = 0; i < emptyBlocks; ++i) drain(Z_FULL_FLUSH, nullptr);
  drain(Z_FINISH, &body);
  deflateEnd(&z);
  return out;
}

const std::string kHeader("id\0c\0\0\0\0\0", 9);

TEST(SaveFileBounds, StretchesThatGiveNoBytesAreReadThrough) {
  TempDirectory dir;
  // 2000 empty blocks: ten kilobytes of stream before the first byte of text.
  dir.Write("a.sav", MakeFile(kHeader, "first\nsecond\n", 2000));
  ScriptLoad load;
  std::string id, line;
  ASSERT_TRUE(load.Open(dir.File("a.sav"), id));
  ASSERT_TRUE(load.ReadLine(line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(load.ReadLine(line));
  EXPECT_EQ(line, "second");
  EXPECT_FALSE(load.ReadLine(line));
  EXPECT_FALSE(load.ReadLine(line));  // the end stays the end
}

TEST(SaveFileBounds, AnOverlongIdentifierOrCommentIsRefused) {
  TempDirectory dir;
  const std::string atBound(ScriptLoad::kMaxHeaderBytes, 'x');
  const std::string over(ScriptLoad::kMaxHeaderBytes + 1, 'x');
  struct Case {
    const char* name;
    std::string header;
    bool opens;
  };
  const Case cases[] = {
      {"identifier at the bound", atBound + std::string("\0c\0\0\0\0\0", 7), true},
      {"identifier over it", over + std::string("\0c\0\0\0\0\0", 7), false},
      {"comment over it", std::string("id\0", 3) + over + std::string("\0\0\0\0\0", 5), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("h.sav", MakeFile(c.header, "line\n"));
    ScriptLoad load;
    std::string id;
    EXPECT_EQ(load.Open(dir.File("h.sav"), id), c.opens);
  }
}

TEST(SaveFileBounds, ABodyThatInflatesPastItsBoundEndsTheReading) {
  TempDirectory dir;
  // Lines long enough that the bound on their number is not met first, so
  // only the body's bound can stop it.
  const std::string row = "a\t" + std::string(59, 'b') + "\n";
  static_assert(ScriptLoad::kMaxBodyBytes / 64 < ScriptLoad::kMaxLines);
  std::string body;
  body.reserve(ScriptLoad::kMaxBodyBytes + 4096);
  while (body.size() <= ScriptLoad::kMaxBodyBytes) body += row;
  dir.Write("bomb.sav", MakeFile(kHeader, body));
  EXPECT_LT(dir.Read("bomb.sav").size(), ScriptLoad::kMaxBodyBytes / 100);
  ScriptLoad load;
  std::string id, line;
  ASSERT_TRUE(load.Open(dir.File("bomb.sav"), id));
  size_t lines = 0;
  while (load.ReadLine(line)) ++lines;
  EXPECT_LE(lines * row.size(), ScriptLoad::kMaxBodyBytes);
  // Within about one block of the inflated stream of the bound.
  EXPECT_GT(lines * row.size(), ScriptLoad::kMaxBodyBytes - 68 * 1024);
}

}  // namespace
