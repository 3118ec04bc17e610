// The kernel objects behind the kernel32 handles of the Linux stand-in:
// open files, file mappings, searches and mutexes, kept in one small fixed
// table.
// Private to the kernel32_*.cpp files.
#pragma once

#include <sys/types.h>
#include <time.h>

#include "kernel32_errors.h"
#include "win32_posix.h"

namespace kernel32 {

enum ObjectKind {
    NoObject,
    FileObject,
    MappingObject,
    SearchObject,
    MutexObject,
    ThreadObject,
    EventObject,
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
    // Files opened with the DELETE right: their folder (a path descriptor,
    // or -1) and name in it, which a delete disposition removes and gives
    // back (kernel32_disposition.cpp), and whether it is marked.
    int folder;
    char leaf[256];
    bool deletePending;
    // Unnamed, its mark taken back: it takes a name at its move or its
    // last close.
    bool awaitsName;

    // Mappings: the file's index. Mutex handles: their mutex's place in
    // kernel32_mutex.cpp.
    int fileIndex;
    DWORD protect;
    unsigned long long size;

    // Threads: ended. Events: set, and whether a wait resets it.
    bool signalled;
    bool manualReset;
};

const int MaxObjects = 512;

// Every table access happens under this lock, except the bus error handler,
// which only reads the view table (see kernel32_mapping.cpp). A fork takes
// it too, so that its child starts with a table no thread was changing.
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
// The open file behind the handle when it was opened with every right in
// access, or -1 with ERROR_INVALID_HANDLE or ERROR_ACCESS_DENIED.
int FileIndexWith(HANDLE handle, DWORD access);

// The moment that many milliseconds from now, on that clock.
struct timespec DeadlineAfter(clockid_t clock, DWORD milliseconds);

// Under the table's lock: waits until a thread or an event may have been
// signalled, or until the deadline (NULL: none). False at the deadline.
bool WaitForSignal(const struct timespec *deadline);
// Under the table's lock: wakes every wait for a signal.
void Signal();

// For a read or write at an offset, made outside the lock so that threads
// may transfer at once: the open file behind the handle when it was opened
// with every right in access, one reference taken, which LetFileGo drops;
// or -1 with the last error set.
int HoldFileFor(HANDLE handle, DWORD access);
void LetFileGo(int index);

// Drops one reference; the last one closes the descriptor and frees the slot
// along with the references the object held on others.
void Release(int index);

// The checks ReadFile and WriteFile make first: clears *done, and refuses
// an overlapped call or a missing buffer, with the last error set.
bool TransferAllowed(LPCVOID buffer, DWORD count, LPDWORD done,
                     LPOVERLAPPED overlapped);

// WaitForSingleObject on a mutex (kernel32_mutex.cpp), outside the lock.
DWORD WaitForMutexHandle(HANDLE object, DWORD milliseconds);

// Closes a mutex handle (kernel32_mutex.cpp), under the table's lock.
void CloseMutexHandle(int index);
// In a child made by fork, under the table's lock: a new process, which on
// Windows would hold none of its parent's handles, forgets the parent's
// mutexes, closing only its own copies of their files, so that the parent
// keeps what it owns.
void ForgetMutexesInChild();

// Keeps where a file opened with the DELETE right has its name, for its
// delete disposition (kernel32_disposition.cpp).
void KeepNameForDisposition(KernelObject &file, LPCSTR name);
// Whether a file of this process that is marked for deletion had that name.
bool NameMarkedForDeletion(LPCSTR name);
// The open file whose mark was taken back and that waits, unnamed, for
// its own name, which name gives; or -1.
int KeptUnnamedFileAt(LPCSTR name);
// Links that file to the name to in one step, which a taken name refuses
// with ERROR_ALREADY_EXISTS.
DWORD LinkKeptFile(int index, LPCSTR to);
// Gives that file its own name now, for a move that replaces a file. It
// keeps it: a file unnamed once it had a name can never be linked again.
DWORD NameKeptFile(int index);
// At the last close of a file that waits for its name: gives it its own.
void NameKeptFileAtClose(KernelObject &file);
// SetFileInformationByHandle with FileDispositionInfo.
BOOL SetDisposition(HANDLE file, LPVOID info, DWORD size);

// For an open that reads, writes or deletes: records on the open file what
// it holds and denies, for other processes' opens to see, and says whether
// every other open of the file allows it (kernel32_shares.cpp). The record
// goes with the descriptor's last close.
bool OtherOpensAllow(int descriptor, DWORD access, DWORD share);
// Whether an open of another process holds the regular file of that name
// without FILE_SHARE_DELETE, so that it may be neither renamed nor deleted.
bool AnotherOpenDeniesDelete(const char *name);

// Whether a mapping of that file is alive, its handle open or not.
bool FileHasMapping(dev_t device, ino_t inode);

// A file size limit must give an error, not end the process.
void IgnoreFileSizeSignal();

} // namespace kernel32
