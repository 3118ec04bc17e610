// Share modes between processes. Linux has none, so each open of a file
// that takes part in sharing says what it holds and what it denies with
// shared locks of the open file itself (open file description locks, which
// belong to the open, not to the process), on bytes far past any data:
// one byte for each access held and one for each access denied. An open
// takes its own locks and then looks for another open's lock on the byte
// that would conflict, and does both while it holds the file's flock, so
// that of two opens at once the first gets in and the second is refused,
// as on Windows. Without the flock (a file system that refuses it, or a
// program that keeps it), neither of two opens at once gets in unseen: at
// worst both are refused.
// The locks go with the open's last descriptor, also when the process is
// killed. A file system without such locks leaves the process's own table
// to decide, as before.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include "kernel32_handles.h"

namespace {

// Far past any file's data, below the largest offset a lock may name.
const off_t FirstShareByte = (off_t)0x7FFFFFFF00000000ll;

enum ShareByte { Reads, Writes, Deletes, DeniesRead, DeniesWrite, DeniesDelete };

struct Right {
    DWORD access;
    DWORD share;
};
const Right Rights[] = {{GENERIC_READ, FILE_SHARE_READ},
                        {GENERIC_WRITE, FILE_SHARE_WRITE},
                        {DELETE, FILE_SHARE_DELETE}};

struct flock ByteLock(short type, int byte)
{
    struct flock lock;
    memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = FirstShareByte + byte;
    lock.l_len = 1;
    return lock;
}

// False only where the file system takes no such locks.
bool Hold(int descriptor, int byte)
{
    struct flock lock = ByteLock(F_RDLCK, byte);
    int result;
    do
        result = fcntl(descriptor, F_OFD_SETLK, &lock);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// Whether another open of the file holds that byte.
bool HeldByAnother(int descriptor, int byte)
{
    struct flock lock = ByteLock(F_WRLCK, byte);
    return fcntl(descriptor, F_OFD_GETLK, &lock) == 0 &&
           lock.l_type != F_UNLCK;
}

// Another program may keep a flock for long: the open goes on without it
// after a while.
const int GateWaitMilliseconds = 200;

bool EnterGate(int descriptor)
{
    for (int waited = 0; waited < GateWaitMilliseconds; ++waited) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        usleep(1000);
    }
    return false;
}

bool RecordAndCheck(int descriptor, DWORD access, DWORD share)
{
    for (int i = 0; i < 3; ++i) {
        if ((access & Rights[i].access) && !Hold(descriptor, Reads + i))
            return true;
        if (!(share & Rights[i].share) && !Hold(descriptor, DeniesRead + i))
            return true;
    }
    for (int i = 0; i < 3; ++i) {
        if ((access & Rights[i].access) &&
            HeldByAnother(descriptor, DeniesRead + i))
            return false;
        if (!(share & Rights[i].share) && HeldByAnother(descriptor, Reads + i))
            return false;
    }
    return true;
}

} // namespace

namespace kernel32 {

bool OtherOpensAllow(int descriptor, DWORD access, DWORD share)
{
    bool gated = EnterGate(descriptor);
    bool allowed = RecordAndCheck(descriptor, access, share);
    if (gated)
        flock(descriptor, LOCK_UN);
    return allowed;
}

bool AnotherOpenDeniesDelete(const char *name)
{
    int descriptor =
        open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    bool denied = HeldByAnother(descriptor, DeniesDelete);
    close(descriptor);
    return denied;
}

} // namespace kernel32
