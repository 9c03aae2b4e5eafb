// pazpack: makes and reads the player's archive parts.
//
//   pazpack pack --archive N [--keys FILE] [--store] SRC_DIR OUT.paz
//   pazpack list --archive N [--keys FILE] BASE
//   pazpack extract --archive N [--keys FILE] BASE OUT_DIR
//
// N configures the part as the player reads archive N; FILE is a key file in
// the player's "keys.txt" form, otherwise the built-in keys are used.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/SjisText.h"
#include "runtime/archive/ArchiveKeys.h"
#include "runtime/archive/Archives.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/FileWriter.h"
#include "runtime/archive/PazArchive.h"
#include "runtime/archive/PazWriter.h"

namespace fs = std::filesystem;

namespace {

// Carries a message from any depth straight to main, which prints it and returns 1. It does not
// derive from std::exception, so main needs a catch clause of its own for it.
struct Failure {
  std::string message;
};

[[noreturn]] void Fail(const std::string& message) { throw Failure{message}; }

std::string Convert(const std::string& text, const char* from, const char* to) {
  std::string out;
  if (!platform::ConvertText(text, from, to, out)) Fail("name cannot be converted: " + text);
  return out;
}

struct Options {
  std::string command;
  int archive = -1;
  std::string keys;
  bool store = false;
  std::vector<std::string> operands;
};

Options ParseArguments(int argc, char** argv) {
  Options o;
  if (argc < 2) Fail("usage: pazpack pack|list|extract --archive N [--keys FILE] [--store] ...");
  o.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that lacks its value fails the i + 1 < argc test and drops through to the "--"
    // branch, so a trailing "--keys" is reported as an unknown option.
    if (a == "--archive" && i + 1 < argc) {
      const std::string v = argv[++i];
      // Exactly one digit is accepted, because Pack uses the number as an index into the key
      // tables without another range check.
      if (v.size() != 1 || v[0] < '0' || v[0] > '9') Fail("--archive takes a number from 0 to 9");
      o.archive = v[0] - '0';
    } else if (a == "--keys" && i + 1 < argc) {
      o.keys = argv[++i];
    } else if (a == "--store") {
      o.store = true;
    } else if (a.rfind("--", 0) == 0) {
      Fail("unknown option " + a);
    } else {
      o.operands.push_back(a);
    }
  }
  if (o.archive < 0) Fail("--archive N is required");
  return o;
}

ArchiveKeys LoadKeys(const Options& o) {
  ArchiveKeys keys;
  std::string error;
  if (!o.keys.empty() && !keys.LoadFile(o.keys, &error)) Fail(o.keys + ": " + error);
  return keys;
}

std::vector<uint8_t> ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path.string());
  // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
  // iterators copy raw bytes and skip no whitespace.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail("cannot read " + path.string());
  return bytes;
}

// Reads all source files into memory before writing, so an unreadable file or an unconvertible
// name ends the run before the part is begun.
int Pack(const Options& o) {
  if (o.operands.size() != 2) Fail("usage: pazpack pack --archive N [--keys FILE] [--store] SRC_DIR OUT.paz");
  const fs::path source = o.operands[0];
  if (!fs::is_directory(source)) Fail("not a folder: " + source.string());
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(source))
    if (e.is_regular_file()) files.push_back(e.path());
  // Directory iteration has no specified order; sorting gives the entries the same order on each
  // run over the same tree.
  std::sort(files.begin(), files.end());
  std::vector<PazWriterEntry> entries;
  for (const auto& f : files) {
    std::string name = Convert(fs::relative(f, source).generic_string(), "UTF-8", "CP932");
    // Swapping after the conversion works because the byte of '/' is never the second byte of a
    // CP932 character. SRC_DIR/bg/a.png becomes bg\a.png.
    std::replace(name.begin(), name.end(), '/', '\\');
    entries.push_back({name, ReadHostFile(f)});
  }
  const ArchiveKeys keys = LoadKeys(o);
  const bool substitute = ArchiveUsesSubstitution(o.archive);
  PazWriterOptions options;
  // The options hold bare pointers into keys, so keys must stay alive until WritePazPart returns.
  options.indexKey = keys.index[o.archive].data();
  options.entryKey = substitute ? nullptr : keys.entry[o.archive].data();
  // A substituted archive gets neither an entry key nor compression, so --store changes nothing
  // there.
  options.compress = !o.store && !substitute;
  options.substitute = substitute;
  if (substitute) options.table = RandomSubstitutionTable();
  std::string error;
  if (!WritePazPart(o.operands[1], entries, options, &error)) Fail(error);
  return 0;
}

// Opens BASE as the player's reader number N does.
struct OpenedArchive {
  ArchiveKeys keys;
  ArchiveKeyObjects keyObjects;
  PazArchive reader;
};

// Fills the caller's object in place, in dependency order: keys, key objects, reader settings,
// then the open. Callers must have checked the operand count, since operands[0] is read unchecked.
void OpenForReading(const Options& o, OpenedArchive& a) {
  a.keys = LoadKeys(o);
  a.keyObjects.Build(a.keys);
  ConfigureArchive(a.reader, o.archive, a.keyObjects);
  if (!a.reader.Open(o.operands[0].c_str())) Fail("cannot open " + o.operands[0] + ".paz as archive " + std::to_string(o.archive));
}

std::vector<uint8_t> ReadEntry(PazArchive& reader, const std::string& name) {
  if (!reader.OpenEntry(name.c_str())) Fail("cannot open entry " + name);
  const uint32_t size = reader.Size();
  std::vector<uint8_t> bytes(size);
  uint32_t done = 0;
  while (done < size) {
    // Asks for at most 1 MiB at a time and accepts short reads: 2.5 MiB takes at least three
    // calls. A read of zero or less before the declared size is reached counts as damage; an empty
    // entry skips the loop.
    const uint32_t want = std::min<uint32_t>(size - done, 1u << 20);
    const int32_t n = reader.Read(bytes.data() + done, want);
    if (n <= 0) Fail("entry is damaged: " + name);
    done += static_cast<uint32_t>(n);
  }
  return bytes;
}

int List(const Options& o) {
  if (o.operands.size() != 1) Fail("usage: pazpack list --archive N [--keys FILE] BASE");
  OpenedArchive a;
  OpenForReading(o, a);
  for (const auto& [name, entry] : a.reader.Entries()) {
    ReadEntry(a.reader, name);  // every listed entry is proven readable
    std::printf("%s\t%u\t%s\tpart %u\n", Convert(name, "CP932", "UTF-8").c_str(), entry.uncompressedLength,
                entry.method == 1 ? "zlib" : "stored", entry.part);
  }
  return 0;
}

int Extract(const Options& o) {
  if (o.operands.size() != 2) Fail("usage: pazpack extract --archive N [--keys FILE] BASE OUT_DIR");
  OpenedArchive a;
  OpenForReading(o, a);
  const fs::path out = o.operands[1];
  // Read and check everything first, so a damaged entry leaves nothing behind.
  std::vector<std::pair<fs::path, std::vector<uint8_t>>> files;
  for (const auto& [name, entry] : a.reader.Entries()) {
    std::string host = Convert(name, "CP932", "UTF-8");
    // Here the conversion must come first: a CP932 character may have the backslash byte as its
    // second byte, and swapping it earlier would split that character.
    std::replace(host.begin(), host.end(), '\\', '/');
    // Must precede the join below, since out / host drops out altogether when host is an absolute
    // path.
    if (!FileStream::IsSafeEntryName(host)) Fail("entry name leaves the folder: " + host);
    files.emplace_back(out / host, ReadEntry(a.reader, name));
  }
  for (const auto& [path, bytes] : files) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    FileWriter writer;
    // An empty entry skips Write but still goes through Open and Finish.
    if (!writer.Open(path.string()) ||
        (!bytes.empty() && writer.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) < 0) || !writer.Finish())
      Fail("cannot write " + path.string());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options o = ParseArguments(argc, argv);
    if (o.command == "pack") return Pack(o);
    if (o.command == "list") return List(o);
    if (o.command == "extract") return Extract(o);
    Fail("unknown command " + o.command + " (pack, list or extract)");
  } catch (const Failure& f) {
    std::fprintf(stderr, "pazpack: %s\n", f.message.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pazpack: %s\n", e.what());
  }
  return 1;
}
