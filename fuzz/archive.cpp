// Opens an archive part made of the input and reads every entry: the first
// byte picks the reader's configuration, the rest is the part file.
//   bits 0-1: 0 index and entry keys, 1 index key and substitution,
//             2 no keys at all, 3 entry key only
//   bit 2:    the input is patch part 1 over a small valid base part
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/archive/ArchiveKeys.h"
#include "runtime/io/MemoryStream.h"
#include "runtime/archive/PazArchive.h"
#include "runtime/archive/PazWriter.h"

namespace {

// Each input is written to disk as a part file, in a temporary folder made once a process, then
// opened by a fresh reader in the mode its first byte gives and read entry by entry. In patch mode
// a small base part is built first, with writer options that match the reader's, so the input lies
// over an archive known to be valid. The key objects are built once and shared between inputs,
// while the files are replaced for each.
const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/quillmo-fuzz-archive-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    static std::string path;
    path = made;
    // Registered after `path` is constructed, so the handler runs before `path` is destroyed. As a
    // static, `path` needs no capture, which a function pointer for `atexit` could not carry.
    std::atexit([] {
      unlink((path + "/f.paz").c_str());
      unlink((path + "/f1.paz").c_str());
      rmdir(path.c_str());
    });
    return path + "/";
  }();
  return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

struct Setup {
  ArchiveKeyObjects keys;
  void Configure(PazArchive& reader, int mode) {
    reader.EnableSubstitution(mode == 1);
    reader.SetIndexKey(mode == 0 || mode == 1 ? &keys.index[0] : nullptr);
    reader.SetEntryKey(mode == 0 || mode == 3 ? &keys.entry[0] : nullptr);
  }
  // The mode tests must stay the same as in `Configure`: a base part written with other keys than
  // the reader's would not open, and the target would abort.
  PazWriterOptions Options(int mode) const {
    PazWriterOptions o;
    const ArchiveKeys& k = CurrentKeys();
    o.indexKey = mode == 0 || mode == 1 ? k.index[0].data() : nullptr;
    o.entryKey = mode == 0 || mode == 3 ? k.entry[0].data() : nullptr;
    o.substitute = mode == 1;
    o.compress = mode != 1;
    for (int i = 0; i < 256; ++i) o.table[i] = static_cast<uint8_t>(255 - i);
    return o;
  }
};

Setup& TheSetup() {
  static Setup* setup = [] {
    auto* s = new Setup;
    s->keys.Build(CurrentKeys());
    return s;
  }();
  return *setup;
}

void ReadEverything(PazArchive& reader, size_t pieceSeed) {
  std::vector<uint8_t> buffer;
  for (const auto& [name, entry] : reader.Entries()) {
    if (!reader.OpenEntry(name.c_str())) continue;
    const uint32_t size = reader.Size();
    buffer.resize(size > 0 ? size : 1);
    uint32_t done = 0;
    // The input's size picks a piece of 1 to 4099 bytes: size 4098 gives 4099, 4099 gives 1, 5000
    // gives 902.
    const uint32_t piece = static_cast<uint32_t>(1 + pieceSeed % 4099);
    while (done < size) {
      const int32_t n = reader.Read(buffer.data() + done, std::min(piece, size - done));
      if (n <= 0) break;
      done += static_cast<uint32_t>(n);
    }
    reader.Seek(7);
    uint8_t scratch[64];
    reader.Read(scratch, sizeof scratch);
    if (reader.Seek(0)) {
      MemoryStream copy;
      copy.LoadFrom(&reader);
    }
    reader.CloseEntry();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int mode = data[0] & 3;
  const bool patch = (data[0] & 4) != 0;
  Setup& setup = TheSetup();
  const std::string base = Folder() + "f";
  // Both files go, as an `f1.paz` left by an earlier patch input would otherwise lie beside this
  // input's base part.
  unlink((base + ".paz").c_str());
  unlink((base + "1.paz").c_str());
  if (patch) {
    std::vector<uint8_t> part;
    const std::vector<PazWriterEntry> entries = {{"a.txt", {'b', 'a', 's', 'e'}}, {"keep.txt", {'k'}}};
    if (!BuildPazPart(entries, setup.Options(mode), part, nullptr)) std::abort();
    WriteFile(base + ".paz", part.data(), part.size());
    WriteFile(base + "1.paz", data + 1, size - 1);
  } else {
    WriteFile(base + ".paz", data + 1, size - 1);
  }
  PazArchive reader;
  setup.Configure(reader, mode);
  const bool opened = reader.Open(base.c_str());
  if (patch && !opened) std::abort();  // a bad patch never costs the base part
  if (opened) ReadEverything(reader, size);
  // The base part holds `keep.txt`, so the name must still be listed whatever the patch brought.
  if (patch && reader.Entries().count("keep.txt") == 0) std::abort();
  return 0;
}
