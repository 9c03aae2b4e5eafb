// Opening a file the user can reach (the save directory, the program
// directory, the desktop's settings) for reading. Whoever can write there can
// put a named pipe, a device or a socket in a file's place; a plain open of a
// pipe waits for a writer for good, and reading a device never ends. So every
// reader of such a file opens through here: the open itself never waits
// (non-blocking, no controlling terminal), and only a regular file is handed
// back. The descriptor stays non-blocking: reads of a regular file ignore it,
// and turning it off would cost two more calls on every open.
// Any thread; it blocks only as long as the file system takes to open a file.
#pragma once
#include <cstdint>

namespace platform {

// A read-only descriptor (close-on-exec) of the regular file at the host
// path, owned by the caller; -1 when it is missing, unreadable or anything
// but a regular file (errno tells which; EINVAL for a non-regular file).
// When size is given, it receives the file's size as the open found it (left
// as it was on failure), so a reader that reads it whole needs no second look.
// When lastWrite is given, it receives the file's last-write time (seconds
// since 1970) as the open found it, in the same way.
int OpenRegularFileForReading(const char* hostPath, uint64_t* size = nullptr, int64_t* lastWrite = nullptr);

}  // namespace platform
