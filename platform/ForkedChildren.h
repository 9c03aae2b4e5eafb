// What a child process made by fork() without exec must not keep: the
// descriptors of the program's locks and of its activation socket. SDL
// shows a message box in such a child; holding them, a child that outlives
// the program would keep every later start out.
//
// A descriptor is listed while it is open and closed in each forked child
// before fork returns there (pthread_atfork), so no thread of the program can
// race it. Up to kMaxForkClosedDescriptors at once. Any thread; the list is
// lock-free.
#pragma once

namespace platform {

constexpr int kMaxForkClosedDescriptors = 8;

// Lists fd; false when the list is full or fd is negative.
bool CloseInForkedChildren(int fd);
// Takes fd off the list (before the program closes it).
void UnlistForForkedChildren(int fd);

}  // namespace platform
