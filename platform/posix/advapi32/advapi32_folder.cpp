// The folder that holds the registry file, the program's private folder
// (kernel32_private_folder.h), and its lock file. The file holds the owner
// key, so the folder must be the user's own and private: a link or someone
// else's folder is refused (the registry calls fail), the user's own folder
// loses any right it gives to others.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "advapi32_registry.h"
#include "kernel32_errors.h"
#include "kernel32_private_folder.h"

using kernel32::RegistryErrorFromErrno;

namespace registry {

LONG FileSession::Locate()
{
    char path[PATH_MAX];
    int error = kernel32::PrivateFolderPath(path, sizeof path);
    if (error == 0)
        folder_ = path;
    return RegistryErrorFromErrno(error);
}

// Opens the folder, once it is known fit to hold the owner key. A missing
// folder leaves folderFd_ at -1: there is no registry yet.
LONG FileSession::OpenFolder()
{
    if (folderFd_ >= 0)
        return ERROR_SUCCESS;
    int error = kernel32::OpenPrivateFolder(folder_.c_str(), &folderFd_);
    return error == ENOENT ? ERROR_SUCCESS : RegistryErrorFromErrno(error);
}

LONG FileSession::PrepareFolder(bool create)
{
    LONG result = Locate();
    if (result == ERROR_SUCCESS && create)
        result = RegistryErrorFromErrno(
            kernel32::MakePrivateFolders(folder_.c_str()));
    if (result == ERROR_SUCCESS)
        result = OpenFolder();
    if (result == ERROR_SUCCESS && create && folderFd_ < 0)
        result = ERROR_PATH_NOT_FOUND; // removed again meanwhile
    return result;
}

// A link at the lock file's name is never followed. It can only have been
// put in this private folder by its owner, so it is removed; the folder's
// own lock makes sure that of two processes finding it, the second does
// not remove the lock file the first has made and holds meanwhile.
static LONG RemoveLinkedLock(int folderFd, const char *lockName)
{
    while (flock(folderFd, LOCK_EX) != 0)
        if (errno != EINTR)
            return RegistryErrorFromErrno(errno);
    struct stat info;
    int error = 0;
    if (fstatat(folderFd, lockName, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode) && unlinkat(folderFd, lockName, 0) != 0)
        error = errno;
    flock(folderFd, LOCK_UN);
    return error ? RegistryErrorFromErrno(error) : ERROR_SUCCESS;
}

LONG FileSession::Lock()
{
    const std::string lockName = std::string(FileName) + ".lock";
    for (int attempt = 0; lockFd_ < 0; ++attempt) {
        lockFd_ = openat(folderFd_, lockName.c_str(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                         0600);
        if (lockFd_ >= 0)
            break;
        if (errno != ELOOP || attempt > 0)
            return RegistryErrorFromErrno(errno);
        LONG result = RemoveLinkedLock(folderFd_, lockName.c_str());
        if (result != ERROR_SUCCESS)
            return result;
    }
    struct stat info;
    if (fstat(lockFd_, &info) != 0 || !S_ISREG(info.st_mode))
        return ERROR_ACCESS_DENIED; // a pipe or a device: no lock of ours
    // Tightens a lock file made under an older umask; one that refuses is
    // still a lock.
    (void)fchmod(lockFd_, 0600);
    while (flock(lockFd_, LOCK_EX) != 0)
        if (errno != EINTR)
            return RegistryErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

// Under the lock no commit is under way, so a temporary copy found now was
// left by a writer that was killed; it holds the owner key, and goes.
void FileSession::RemoveStaleCopies()
{
    int fd = dup(folderFd_);
    DIR *folder = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!folder) {
        if (fd >= 0)
            close(fd);
        return;
    }
    rewinddir(folder); // a copy of the folder's descriptor shares its place
    const std::string prefix = std::string(FileName) + ".new-";
    while (struct dirent *entry = readdir(folder))
        if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            (void)unlinkat(folderFd_, entry->d_name, 0); // a folder stays
    closedir(folder);
}

} // namespace registry
