// One way to replace a file for the whole stand-in: a temporary file that
// only this call created is the only thing renamed, so no file of the
// user's is ever deleted or overwritten on the way.
#include "kernel32_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kernel32 {

namespace {

const char TemporaryMark[] = ".new-";
const int TemporaryAttempts = 100;

bool WriteWhole(int fd, const void *bytes, size_t size)
{
    const char *from = (const char *)bytes;
    size_t done = 0;
    while (done < size) {
        ssize_t put = write(fd, from + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        done += (size_t)put;
    }
    return true;
}

// name.new-XXXXXX in the folder, created new and never through a link.
int CreateTemporary(int folderFd, const char *name, char *temporary,
                    size_t room)
{
    static const char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
        unsigned char random[6];
        if (getrandom(random, sizeof random, 0) != (ssize_t)sizeof random)
            return -1;
        char suffix[sizeof random + 1];
        for (size_t i = 0; i < sizeof random; ++i)
            suffix[i] = letters[random[i] % (sizeof letters - 1)];
        suffix[sizeof random] = '\0';
        int length = snprintf(temporary, room, "%s%s%s", name, TemporaryMark, suffix);
        if (length < 0 || (size_t)length >= room) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = openat(folderFd, temporary,
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0600);
        if (fd >= 0 || errno != EEXIST)
            return fd; // a name that is taken belongs to someone else
    }
    errno = EEXIST;
    return -1;
}

} // namespace

int ReplaceFileWhole(int folderFd, const char *name, const void *bytes,
                     size_t size, mode_t mode, bool flushFolder)
{
    char temporary[NAME_MAX + 1];
    int fd = CreateTemporary(folderFd, name, temporary, sizeof temporary);
    if (fd < 0)
        return errno;
    // fchmod, not the create mode: the umask must not narrow a mode asked for.
    bool written = fchmod(fd, mode) == 0 && WriteWhole(fd, bytes, size) &&
                   fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // rename replaces a link at name itself, never its target.
    if (written && renameat(folderFd, temporary, folderFd, name) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlinkat(folderFd, temporary, 0);
        return error ? error : EIO;
    }
    // A failure here leaves the rename done: the new bytes are what others
    // read, so the replace has succeeded either way.
    if (flushFolder)
        (void)fsync(folderFd);
    return 0;
}

} // namespace kernel32
