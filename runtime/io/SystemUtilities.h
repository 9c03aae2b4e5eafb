// Small services many parts share: whole-file helpers by name, the processor's
// MMX test, Shift-JIS-aware lower-casing of names, the operating-system check.
// The C-style helpers return 0 for success and -1 for failure.
#pragma once
#include <cstdint>
#include <string>

// Whether the file can be opened for reading.
bool FileExists(const char* path);
// Whether the path names a folder; the current directory is never touched.
bool DirectoryExists(const char* path);
// The file's size, -1 when it cannot be opened.
int32_t GetFileSizeByName(const char* path);

// Writes all length bytes to the descriptor; -1 for a bad descriptor or buffer
// and when not every byte could be written.
int WriteHandle(int handle, const void* buffer, uint32_t length);
// Replaces the file with the bytes (through a temporary file; the old file
// stays when anything fails).
int WriteWholeFile(const char* path, const void* buffer, uint32_t length);
// Reads up to length bytes; 0 when at least one came, -1 at the end of the
// file or on failure.
int ReadHandle(int handle, void* buffer, uint32_t length);
int ReadWholeFile(const char* path, void* buffer, uint32_t length);
// Reads the whole file into out. False, with out empty, when the file cannot
// be opened or read or holds more than limit bytes.
bool ReadWholeFile(const std::string& path, std::string& out, size_t limit);

// Whether the processor has MMX; asked once.
bool DetectCpuFeatures();

// Lower-cases ASCII capitals, leaving double-byte Shift-JIS characters (lead
// bytes 0x81-0x9F and 0xE0-0xEF with the byte after them) unchanged.
void ToLowerSJIS(const std::string& name, std::string& out);
std::string ToLowerSJIS(const std::string& name);

// The system family: this system counts as the NT family, version 5 or more.
bool CheckNTKernel();
bool IsNTKernel();
