// The folder that holds the registry file, the program's private folder
// (kernel32_private_folder.h), and its lock. The file holds the owner
// key, so the folder must be the user's own and private: a link or someone
// else's folder is refused (the registry calls fail), the user's own folder
// loses any right it gives to others.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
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

// The lock is the stand-in's one lock, a named mutex, whose file is beside
// the registry's: it follows the mutex's rules for whatever is found at its
// name. An owner that was killed mid-commit left at most a temporary copy,
// which the holder removes.
LONG FileSession::Lock()
{
    if (lock_ != NULL)
        return ERROR_SUCCESS;
    lock_ = CreateMutexA(NULL, FALSE, LockMutexName);
    if (lock_ == NULL)
        return (LONG)GetLastError();
    DWORD waited = WaitForSingleObject(lock_, INFINITE);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return ERROR_SUCCESS;
    LONG error = (LONG)GetLastError();
    CloseHandle(lock_);
    lock_ = NULL;
    return error != ERROR_SUCCESS ? error : ERROR_ACCESS_DENIED;
}

void FileSession::Unlock()
{
    if (lock_ == NULL)
        return;
    ReleaseMutex(lock_);
    CloseHandle(lock_);
    lock_ = NULL;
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
