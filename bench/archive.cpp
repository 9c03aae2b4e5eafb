// Deciphering and archive reading, side by side with OpenSSL's Blowfish
// (its word interface, BF_decrypt) and libdeflate's whole-buffer inflate,
// the inflater our reader uses, on the same bytes and keys: the peer reads
// each entry whole, deciphers it and inflates it in one call, as ours must
// do to hand out the same bytes. Archives of 16, 64 and 256 MiB (the
// argument) show how the read scales; at 64 MiB a second peer inflates with
// zlib's one-shot uncompress instead.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <openssl/blowfish.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/InTurns.h"
#include "runtime/archive/ArchiveKeys.h"
#include "runtime/archive/Archives.h"
#include "runtime/archive/Blowfish.h"
#include "runtime/io/FileReader.h"
#include "runtime/archive/PazArchive.h"
#include "runtime/archive/PazWriter.h"

namespace {

constexpr size_t kCipherBytes = 4u << 20;

std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return v;
}

const uint8_t* Key() { return CurrentKeys().entry[0].data(); }

// OpenSSL's word interface, which takes each block's two little-endian halves
// as loaded: no byte swaps, the way an expert calls it on this byte order.
void OpenSslDecipherWords(uint8_t* data, size_t size, const BF_KEY& key) {
  for (size_t i = 0; i < size; i += 8) {
    BF_LONG words[2];
    uint32_t l, r;
    std::memcpy(&l, data + i, 4);
    std::memcpy(&r, data + i + 4, 4);
    words[0] = l;
    words[1] = r;
    BF_decrypt(words, &key);
    l = static_cast<uint32_t>(words[0]);
    r = static_cast<uint32_t>(words[1]);
    std::memcpy(data + i, &l, 4);
    std::memcpy(data + i + 4, &r, 4);
  }
}

// On this virtual machine the same 4 MiB took 5.3 ms in one run and 13.8 ms
// in another, and a kernel whose tables stay in the first-level cache
// swings with it: the core's share of the host moves, not the code. A wide
// range here is that.
void BM_Decipher4MiB_Ours(benchmark::State& state) {
  CBuffer buffer(static_cast<int32_t>(kCipherBytes));
  const auto noise = Noise(kCipherBytes, 1);
  std::memcpy(buffer.Data(), noise.data(), kCipherBytes);
  BlowfishEncryptionKey key;
  key.SetKey(Key(), 32);
  for (auto _ : state) {
    BlowfishDecrypt(&buffer, &key);  // the key schedule runs in every call, as in the player
    benchmark::DoNotOptimize(buffer.Data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kCipherBytes));
}
BENCHMARK(BM_Decipher4MiB_Ours)->Unit(benchmark::kMillisecond);

void BM_Decipher4MiB_OpenSslWords(benchmark::State& state) {
  auto data = Noise(kCipherBytes, 1);
  // Check once that both give the same bytes.
  {
    CBuffer ours(static_cast<int32_t>(kCipherBytes));
    std::memcpy(ours.Data(), data.data(), kCipherBytes);
    BlowfishDecryptWithKey(&ours, Key(), 32);
    BF_KEY key;
    BF_set_key(&key, 32, Key());
    auto theirs = data;
    OpenSslDecipherWords(theirs.data(), kCipherBytes, key);
    if (std::memcmp(theirs.data(), ours.Data(), kCipherBytes) != 0) state.SkipWithError("results differ");
  }
  for (auto _ : state) {
    BF_KEY key;
    BF_set_key(&key, 32, Key());
    OpenSslDecipherWords(data.data(), kCipherBytes, key);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kCipherBytes));
}
BENCHMARK(BM_Decipher4MiB_OpenSslWords)->Unit(benchmark::kMillisecond);

// A part of zlib-compressed, enciphered entries of at least the given size,
// made once and kept in the temporary folder between runs.
struct BenchArchive {
  std::string base;
  uint64_t outputBytes = 0;
  ArchiveKeyObjects keys;
};

std::vector<uint8_t> EntryData(uint32_t seed) {
  // Text-like bytes that compress about three to one.
  static const char* words[] = {"koi ", "hanafuda ", "moon ", "cherry ", "sake ", "\n", "rain ", "willow ",
                                "boar ", "deer ", "butterfly ", "paulownia ", "phoenix ", "crane ", "curtain "};
  std::vector<uint8_t> v;
  const size_t n = 3u << 20;
  v.reserve(n + 16);
  while (v.size() < n) {
    seed = seed * 1664525u + 1013904223u;
    if ((seed >> 28) < 5) {
      v.push_back(static_cast<uint8_t>(seed >> 8));
      v.push_back(static_cast<uint8_t>(seed >> 16));
      continue;
    }
    const char* w = words[(seed >> 20) % 15];
    v.insert(v.end(), w, w + std::strlen(w));
  }
  v.resize(n);
  return v;
}

BenchArchive& TheArchive(int mebibytes) {
  static std::map<int, std::unique_ptr<BenchArchive>> archives;
  std::unique_ptr<BenchArchive>& made = archives[mebibytes];
  if (made) return *made;
  made = std::make_unique<BenchArchive>();
  BenchArchive* a = made.get();
  a->base = (std::filesystem::temp_directory_path() / ("quillmo-bench-archive-v2-" + std::to_string(mebibytes))).string();
  a->keys.Build(CurrentKeys());
  const std::string path = a->base + ".paz";
  const uint64_t bytes = uint64_t(mebibytes) << 20;
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) < bytes || ec) {
    // Every entry packs about as well as the first: its packed size tells how many make the part.
    const std::vector<uint8_t> first = EntryData(1);
    uLongf packed = compressBound(static_cast<uLong>(first.size()));
    std::vector<uint8_t> probe(packed);
    compress2(probe.data(), &packed, first.data(), static_cast<uLong>(first.size()), Z_DEFAULT_COMPRESSION);
    std::vector<PazWriterEntry> entries;
    for (uint32_t i = 0; uint64_t(i) * packed < bytes + packed; ++i)
      entries.push_back({"entry" + std::to_string(i) + ".bin", EntryData(i + 1)});
    PazWriterOptions o;
    o.indexKey = CurrentKeys().index[0].data();
    o.entryKey = CurrentKeys().entry[0].data();
    std::string error;
    if (!WritePazPart(path, entries, o, &error)) {
      std::fprintf(stderr, "bench archive: %s\n", error.c_str());
      std::abort();
    }
  }
  PazArchive probe;
  ConfigureArchive(probe, 0, a->keys);
  probe.Open(a->base.c_str());
  for (const auto& [name, e] : probe.Entries()) a->outputBytes += e.uncompressedLength;
  return *a;
}

// Our reader, every entry of the archive read whole: one step of the work.
struct OursArchiveRead {
  PazArchive reader;
  std::vector<std::string> names;
  std::vector<uint8_t> out = std::vector<uint8_t>(8u << 20);
  bool opened = false;

  explicit OursArchiveRead(BenchArchive& a) {
    ConfigureArchive(reader, 0, a.keys);
    opened = reader.Open(a.base.c_str());
    for (const auto& [name, e] : reader.Entries()) names.push_back(name);
  }
  // False on a short read.
  bool ReadAll() {
    bool whole = true;
    for (const auto& name : names) whole &= ReadEntry(name);
    return whole;
  }
  // The next entry, round the archive: false on a short read.
  bool ReadNext() {
    const std::string& name = names[next];
    next = (next + 1) % names.size();
    return ReadEntry(name);
  }
  bool ReadEntry(const std::string& name) {
    reader.OpenEntry(name.c_str());
    const uint32_t size = reader.Size();
    const bool whole = reader.Read(out.data(), size) == static_cast<int32_t>(size);
    benchmark::DoNotOptimize(out.data());
    return whole;
  }
  size_t next = 0;
};

void BM_ReadArchive_Ours(benchmark::State& state) {
  BenchArchive& a = TheArchive(int(state.range(0)));
  OursArchiveRead ours(a);
  if (!ours.opened) {
    state.SkipWithError("cannot open");
    return;
  }
  for (auto _ : state)
    if (!ours.ReadAll()) state.SkipWithError("short read");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.outputBytes));
}
BENCHMARK(BM_ReadArchive_Ours)->Arg(64)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

// The peers read every entry as an expert would: one key schedule, then for
// each entry one pread, OpenSSL's word decipher, then
// inflate(in, storedLength, out, uncompressedLength) -> ok.
template <typename Inflate>
struct PeerArchiveRead {
  PazArchive index;  // only for the table of entries
  FileReader file;
  std::vector<uint8_t> in, out = std::vector<uint8_t>(8u << 20);
  BF_KEY key{};
  Inflate inflate;
  bool opened = false;

  PeerArchiveRead(BenchArchive& a, Inflate inflater) : inflate(inflater) {
    ConfigureArchive(index, 0, a.keys);
    opened = index.Open(a.base.c_str()) && file.Open(a.base + ".paz");
    // One schedule for the whole archive, as ours keeps its cipher from entry to entry.
    BF_set_key(&key, 32, CurrentKeys().entry[0].data());
  }
  // False on a short read or an entry that does not inflate to its length.
  bool ReadAll() {
    bool whole = true;
    for (const auto& [name, e] : index.Entries()) whole &= ReadEntry(e);
    return whole;
  }
  // The next entry, in the order ours reads them, round the archive.
  bool ReadNext() {
    if (next == index.Entries().end()) next = index.Entries().begin();
    return ReadEntry((next++)->second);
  }
  template <typename Entry>
  bool ReadEntry(const Entry& e) {
    in.resize(e.encipheredLength);
    bool whole = pread(file.Handle(), in.data(), in.size(), static_cast<off_t>(e.offset)) ==
                 static_cast<ssize_t>(in.size());
    OpenSslDecipherWords(in.data(), in.size(), key);
    whole &= inflate(in.data(), e.storedLength, out.data(), e.uncompressedLength);
    benchmark::DoNotOptimize(out.data());
    return whole;
  }
  decltype(index.Entries().begin()) next = index.Entries().end();
};

template <typename Inflate>
void ReadArchiveWithPeer(benchmark::State& state, Inflate inflate) {
  BenchArchive& a = TheArchive(int(state.range(0)));
  PeerArchiveRead<Inflate> peer(a, inflate);
  if (!peer.opened) {
    state.SkipWithError("cannot open");
    return;
  }
  for (auto _ : state)
    if (!peer.ReadAll()) state.SkipWithError("short read or inflate failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.outputBytes));
}

bool ZlibInflate(const uint8_t* in, uint32_t stored, uint8_t* out, uint32_t length) {
  uLongf n = length;
  return uncompress(out, &n, in, stored) == Z_OK && n == length;
}

void BM_ReadArchive_OpenSslZlib(benchmark::State& state) { ReadArchiveWithPeer(state, ZlibInflate); }
BENCHMARK(BM_ReadArchive_OpenSslZlib)->Arg(64)->Unit(benchmark::kMillisecond);

// libdeflate's whole-buffer inflate, the entry's length known; the
// decompressor is made once, as an expert keeps it.
struct LibdeflateInflate {
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  LibdeflateInflate() = default;
  LibdeflateInflate(const LibdeflateInflate&) = delete;
  LibdeflateInflate& operator=(const LibdeflateInflate&) = delete;
  ~LibdeflateInflate() { libdeflate_free_decompressor(inflater); }
  bool operator()(const uint8_t* in, uint32_t stored, uint8_t* out, uint32_t length) const {
    size_t n = 0;
    return libdeflate_zlib_decompress(inflater, in, stored, out, length, &n) == LIBDEFLATE_SUCCESS && n == length;
  }
};

void BM_ReadArchive_OpenSslLibdeflate(benchmark::State& state) {
  LibdeflateInflate inflater;
  ReadArchiveWithPeer(state, std::cref(inflater));
}
BENCHMARK(BM_ReadArchive_OpenSslLibdeflate)->Arg(64)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

// Ours and the OpenSSL + libdeflate peer in turns of one entry each, round
// the archive, for the ratio of the two: a whole read lasts up to seconds,
// and turns that long let a slow moment of the machine fall on one side.
// The peer reads half the archive away from ours, so that neither reads an
// entry the other has just brought into the cache. The figures are given
// per whole read.
void BM_ReadArchive_InTurns(benchmark::State& state) {
  BenchArchive& a = TheArchive(int(state.range(0)));
  OursArchiveRead ours(a);
  LibdeflateInflate inflater;
  PeerArchiveRead peer(a, std::cref(inflater));
  if (!ours.opened || !peer.opened) {
    state.SkipWithError("cannot open");
    return;
  }
  bool whole = true;
  for (size_t i = 0; i < ours.names.size() / 2; ++i) whole &= peer.ReadNext();
  bench_turns::RunInTurns(
      state, [&] { whole &= ours.ReadNext(); }, [&] { whole &= peer.ReadNext(); }, double(ours.names.size()));
  if (!whole) state.SkipWithError("short read or inflate failed");
}
BENCHMARK(BM_ReadArchive_InTurns)->Arg(64)->Arg(16)->Arg(256)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
