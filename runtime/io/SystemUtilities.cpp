/*
 * Wraps the file classes and raw descriptors in one-call helpers, and adds a processor test, name
 * folding and a fixed system answer. The helpers that take a path use a local FileReader or
 * FileWriter, whose destructor closes the file on early returns too, while WriteHandle and
 * ReadHandle loop over partial transfers. FileWriter::Write itself goes through WriteHandle, so a
 * change there reaches the files written by that class.
 */
#include "runtime/io/SystemUtilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "platform/DebugOutput.h"
#include "runtime/io/FileBase.h"
#include "runtime/io/FileReader.h"
#include "runtime/io/FileWriter.h"

bool FileExists(const char* path) {
  if (path == nullptr) return false;
  // Opening is the test itself, so a file without read permission counts as absent, and so does a
  // folder.
  FileReader reader;
  return reader.Open(std::string(path));
}

bool DirectoryExists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  struct stat st;
  return stat(FileBase::HostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int32_t GetFileSizeByName(const char* path) {
  if (path == nullptr) return -1;
  FileReader reader;
  if (!reader.Open(std::string(path))) return -1;
  return static_cast<int32_t>(reader.Size());
}

int WriteHandle(int handle, const void* buffer, uint32_t length) {
  if (handle < 0 || buffer == nullptr) return -1;
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(handle, p + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes is a failure too, since trying again could loop without progress.
    if (n <= 0) {
      DebugPrintf("WriteHandle() : failed to write. handle=%d, ptr=0x%08" PRIXPTR ", length=%d\n", handle,
                  reinterpret_cast<uintptr_t>(buffer), static_cast<int>(length));
      return -1;
    }
    done += static_cast<uint32_t>(n);
  }
  return 0;
}

int WriteWholeFile(const char* path, const void* buffer, uint32_t length) {
  if (path == nullptr || (buffer == nullptr && length > 0)) return -1;
  FileWriter writer;
  if (!writer.Open(std::string(path))) return -1;
  // The bytes go straight to the descriptor and a failure does not set the writer's failed_, so
  // Discard is needed here: without it the destructor would finish the file and rename a partial
  // one into place.
  if (length > 0 && WriteHandle(writer.Handle(), buffer, length) != 0) {
    writer.Discard();
    return -1;
  }
  return writer.Finish() ? 0 : -1;
}

int ReadHandle(int handle, void* buffer, uint32_t length) {
  if (handle < 0 || buffer == nullptr) return -1;
  if (length == 0) return 0;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < length) {
    const ssize_t n = ::read(handle, p + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      DebugPrintf("ReadHandle() : failed to read. handle=%d, ptr=0x%08" PRIXPTR ", length=%d\n", handle,
                  reinterpret_cast<uintptr_t>(buffer), static_cast<int>(length));
      return -1;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  // A short read is a success and its length is not reported: asking for 100 bytes of a 40-byte
  // file fills 40 and returns 0.
  return done > 0 ? 0 : -1;
}

int ReadWholeFile(const char* path, void* buffer, uint32_t length) {
  if (path == nullptr) return -1;
  FileReader reader;
  if (!reader.Open(std::string(path))) return -1;
  return ReadHandle(reader.Handle(), buffer, length);
}

bool ReadWholeFile(const std::string& path, std::string& out, size_t limit) {
  out.clear();
  FileReader reader;
  if (!reader.Open(path)) return false;
  char chunk[16384];
  for (;;) {
    const int32_t n = reader.Read(chunk, sizeof chunk);
    if (n == 0) return true;
    // Tested before the append, so out never grows past limit; a file of exactly limit bytes
    // passes, because the next read gives 0.
    if (n < 0 || out.size() + static_cast<size_t>(n) > limit) {
      out.clear();
      return false;
    }
    out.append(chunk, static_cast<size_t>(n));
  }
}

bool DetectCpuFeatures() {
  static const bool hasMmx = [] {
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid checks that the identification instruction and function 1 exist.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    // Bit 23 of EDX from function 1 is the MMX flag.
    return (edx & (1u << 23)) != 0;
#else
    return false;
#endif
  }();
  return hasMmx;
}

void ToLowerSJIS(const std::string& name, std::string& out) {
  // name and out must be different strings, since this would empty name as well.
  out.clear();
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(name[i]);
    // The second byte of a pair can look like a capital: in 0x83 0x41, folding 0x41 to 0x61 would
    // make another character. Both bytes are copied and i moves past the second; a lead byte at
    // the very end is copied alone.
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF)) {
      out.push_back(name[i]);
      if (i + 1 < name.size()) out.push_back(name[++i]);
    } else if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else {
      out.push_back(name[i]);
    }
  }
}

std::string ToLowerSJIS(const std::string& name) {
  std::string out;
  ToLowerSJIS(name, out);
  return out;
}

bool CheckNTKernel() {
  DebugPrintf("CheckNTKernel() : operating system is WIN32_NT\n");
  return true;
}

bool IsNTKernel() { return CheckNTKernel(); }
