// The kernel objects behind the kernel32 handles of the Linux stand-in:
// open files, file mappings, searches and mutexes, kept in one small fixed
// table.
// Private to the kernel32_*.cpp files.
#pragma once

#include <sys/types.h>

#include "win32_posix.h"

namespace kernel32 {

enum ObjectKind {
    NoObject,
    FileObject,
    MappingObject,
    SearchObject,
    MutexObject,
};

// One open file, mapping or search. An object outlives its handle while
// something still depends on it: a file while a mapping of it exists (its
// access and share mode still count, as on Windows), a mapping while views
// of it exist.
struct KernelObject {
    ObjectKind kind;
    bool handleOpen;
    int references; // the handle, plus one for each dependent object or view
    int descriptor; // files and mappings: their own descriptor, else -1
    dev_t device;   // files and mappings: which file they are
    ino_t inode;

    // Files.
    DWORD access;
    DWORD share;
    // Files written behind by helper threads (kernel32_write.cpp): where the
    // next write goes, and the first failure of a write behind, which every
    // later write, SetEndOfFile and CloseHandle report.
    bool writingBehind;
    unsigned long long writePosition;
    DWORD writeError;

    // Mappings: the file's index. Mutex handles: their mutex's place in
    // kernel32_mutex.cpp.
    int fileIndex;
    DWORD protect;
    unsigned long long size;
};

const int MaxObjects = 512;

// Every table access happens under this lock, except the bus error handler,
// which only reads the view table (see kernel32_mapping.cpp).
void LockTable();
void UnlockTable();

class TableGuard {
public:
    TableGuard() { LockTable(); }
    ~TableGuard() { UnlockTable(); }
    TableGuard(const TableGuard &) = delete;
    TableGuard &operator=(const TableGuard &) = delete;
};

KernelObject &ObjectAt(int index);

// A free slot, cleared and holding one reference for its handle, or -1 with
// the last error set when the table is full.
int NewObject(ObjectKind kind);
HANDLE HandleOf(int index);
// The object behind an open handle of that kind, or -1 with
// ERROR_INVALID_HANDLE.
int IndexOf(HANDLE handle, ObjectKind kind);

// Drops one reference; the last one closes the descriptor and frees the slot
// along with the references the object held on others.
void Release(int index);

// The checks ReadFile and WriteFile make first: clears *done, and refuses
// an overlapped call or a missing buffer, with the last error set.
bool TransferAllowed(LPCVOID buffer, DWORD count, LPDWORD done,
                     LPOVERLAPPED overlapped);

// The Win32 error that best describes an errno value.
DWORD ErrorFromErrno(int error);
void SetLastErrorFromErrno(int error);

// Closes a mutex handle (kernel32_mutex.cpp), under the table's lock.
void CloseMutexHandle(int index);

// Whether a mapping of that file is alive, its handle open or not.
bool FileHasMapping(dev_t device, ino_t inode);

// A file size limit must give an error, not end the process.
void IgnoreFileSizeSignal();

// Waits until every write handed to the helper threads for the file at
// index is in the file, and puts its file pointer after them. Returns the
// file's write error, or ERROR_SUCCESS.
DWORD FinishWritesBehind(int index);
// The same for every file: called first by every call that could look at a
// file's bytes, its length or its name, so that a write behind is never
// seen missing.
void FinishAllWritesBehind();

} // namespace kernel32
