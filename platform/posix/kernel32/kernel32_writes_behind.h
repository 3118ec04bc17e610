// Writes made behind the program: the bytes of a large write are copied
// into slabs, and each full slab is handed to the kernel through io_uring,
// which copies it into the system's cache beside the program's own work
// instead of after it. Knows nothing of handles: the handle table
// (kernel32_handles.h) keeps one FileBehind in each file's entry and decides
// when a file's writes must be finished. Not thread-safe: every call is made
// under the table lock.
#pragma once

#include <stddef.h>

#include "win32_posix.h"

namespace kernel32 {

// What one file has handed over.
struct FileBehind {
    bool active;
    int descriptor;
    unsigned long long position; // where the file's next write goes
    int filling;                 // the slab being filled for it, or -1
    int inFlight;                // its slabs the kernel is writing
    int error;                   // the first errno a write behind met, or 0
};

// Readies the ring at the first write that asks for it. False where the
// kernel refuses io_uring (seccomp, ENOSYS, EPERM), where there is no
// memory for it, or where the environment sets KESTRINE_PLAIN_WRITES:
// writes are then made at once.
bool CanWriteBehind();

// From now on the file's writes go behind, the first one at position.
void BeginWritingBehind(FileBehind &file, int descriptor,
                        unsigned long long position);

// Copies the bytes; they go to the file at its position, which moves past
// them. Returns at once unless every slab is in use.
void WriteBehind(FileBehind &file, const BYTE *bytes, size_t length);

// Takes in the writes the kernel has ended, without waiting, so that an
// error reaches its file early.
void CollectWritesBehind();

// Waits until every byte handed over for the file is in it, and ends its
// writing behind. Returns the first errno met, or 0; the file's position
// stays where its next write goes.
int EndWritingBehind(FileBehind &file);

// How many files are writing behind, so that the table can skip looking.
int FilesWritingBehind();

// In the child of a fork: the ring is its parent's (the parent finished all
// its writes before the fork), so the child lets go of it and makes its own
// when it writes behind itself.
void LeaveParentsRing();

} // namespace kernel32
