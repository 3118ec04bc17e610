// The one file that holds the registry: $XDG_CONFIG_HOME/kestrine/
// registry.reg. It holds the owner key, hence the care: private to its
// user, replaced whole and atomically under a lock so that two processes
// never lose each other's writes, and never overwritten when it cannot be
// parsed, so that a key in it can still be recovered by hand.
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "advapi32_registry.h"
#include "shell_association.h" // desktop hook

namespace registry {

LONG ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

// XDG_CONFIG_HOME, read on every call; a relative one is ignored, as the XDG
// rules ask.
static std::string ConfigHome()
{
    const char *config = getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return config;
    const char *home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config";
    struct passwd *user = getpwuid(getuid());
    if (user && user->pw_dir && user->pw_dir[0] == '/')
        return std::string(user->pw_dir) + "/.config";
    return "";
}

LONG FileSession::Locate()
{
    std::string home = ConfigHome();
    if (home.empty())
        return ERROR_PATH_NOT_FOUND;
    folder_ = home + "/kestrine";
    file_ = folder_ + "/registry.reg";
    return ERROR_SUCCESS;
}

// Creates each missing folder down to path as 0700, whatever the umask.
static LONG MakeFolders(const std::string &path)
{
    for (size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/')
            continue;
        std::string folder = path.substr(0, end);
        if (mkdir(folder.c_str(), 0700) == 0) {
            if (chmod(folder.c_str(), 0700) != 0)
                return ErrorFromErrno(errno);
            continue;
        }
        struct stat info;
        if (errno != EEXIST)
            return ErrorFromErrno(errno);
        if (stat(folder.c_str(), &info) != 0)
            return ErrorFromErrno(errno);
        if (!S_ISDIR(info.st_mode))
            return ERROR_PATH_NOT_FOUND;
    }
    return ERROR_SUCCESS;
}

static bool ReadWhole(int fd, std::string *text)
{
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text->append(buffer, (size_t)got);
        if (text->size() > MaxFileSize)
            return true; // the parser refuses it
    }
}

LONG FileSession::Load()
{
    tree_ = Tree();
    unreadable_ = false;
    // O_NONBLOCK: a pipe put in the file's place must not hang the program.
    int fd = open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? ERROR_SUCCESS
                                                     : ErrorFromErrno(errno);
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return ERROR_ACCESS_DENIED; // a folder or a device: not ours to read
    }
    std::string text;
    bool complete = ReadWhole(fd, &text);
    int error = errno;
    close(fd);
    if (!complete)
        return ErrorFromErrno(error);
    unreadable_ = !ParseRegistryText(text, &tree_);
    return ERROR_SUCCESS;
}

LONG FileSession::StartReading()
{
    LONG result = Locate();
    return result != ERROR_SUCCESS ? result : Load();
}

LONG FileSession::StartReadingBelow(const std::string &base)
{
    LONG result = StartReading();
    if (result == ERROR_SUCCESS && !tree_.Exists(base))
        result = ERROR_KEY_DELETED;
    return result;
}

LONG FileSession::StartChangeBelow(const std::string &base)
{
    LONG result = StartChange();
    if (result == ERROR_SUCCESS && !tree_.Exists(base))
        result = ERROR_KEY_DELETED;
    return result;
}

LONG FileSession::StartChange()
{
    LONG result = Locate();
    if (result == ERROR_SUCCESS)
        result = MakeFolders(folder_);
    if (result != ERROR_SUCCESS)
        return result;
    std::string lockName = file_ + ".lock";
    lockFd_ = open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0)
        return ErrorFromErrno(errno);
    // Tightens a lock file made under an older umask; one that refuses is
    // still a lock.
    (void)fchmod(lockFd_, 0600);
    while (flock(lockFd_, LOCK_EX) != 0)
        if (errno != EINTR)
            return ErrorFromErrno(errno);
    return Load();
}

void FileSession::Finish()
{
    if (lockFd_ >= 0)
        close(lockFd_); // and with it the lock
    lockFd_ = -1;
}

// Renames from to to unless to exists. Falls back to a check then a rename
// on file systems without RENAME_NOREPLACE: under our lock, only a stranger
// to Kestrine could slip in between.
static int RenameWithoutReplacing(const std::string &from, const std::string &to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                  RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    struct stat info;
    if (lstat(to.c_str(), &info) == 0)
        return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// registry.reg.unreadable-YYYYMMDD-HHMMSS, with -2, -3, ... when taken.
static LONG MoveAside(const std::string &file)
{
    time_t now = time(nullptr);
    struct tm local;
    char stamp[32];
    if (!localtime_r(&now, &local) ||
        strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0)
        return ERROR_ACCESS_DENIED;
    std::string aside = file + ".unreadable-" + stamp;
    for (int counter = 2; counter < 10000; ++counter) {
        int error = RenameWithoutReplacing(file, aside);
        if (error == 0 || error == ENOENT)
            return ERROR_SUCCESS; // ENOENT: gone already, nothing to keep
        if (error != EEXIST)
            return ErrorFromErrno(error);
        aside = file + ".unreadable-" + stamp + "-" + std::to_string(counter);
    }
    return ERROR_ALREADY_EXISTS;
}

static bool WriteWhole(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += (size_t)put;
    }
    return true;
}

static void SyncFolder(const std::string &folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // A failure here leaves the rename done: the new text is what others
    // read, so the call has succeeded either way.
    (void)fsync(fd);
    close(fd);
}

// A temporary file beside the registry, flushed, then renamed over it.
static LONG ReplaceFile(const std::string &folder, const std::string &file,
                        const std::string &text)
{
    std::string temporary = file + ".new-XXXXXX";
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return ErrorFromErrno(errno);
    bool written = fchmod(fd, 0600) == 0 && WriteWhole(fd, text) &&
                   fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporary.c_str(), file.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        return ErrorFromErrno(error);
    }
    SyncFolder(folder);
    return ERROR_SUCCESS;
}

LONG FileSession::Commit()
{
    if (lockFd_ < 0)
        return ERROR_INVALID_PARAMETER; // only a locked session may write
    // Desktop hook: the desktop's files follow the ".xor" class keys first,
    // so that a failure there leaves the registry as it was.
    LONG shell = SyncShellAssociation(tree_);
    if (shell != ERROR_SUCCESS)
        return shell;
    if (unreadable_) {
        LONG result = MoveAside(file_);
        if (result != ERROR_SUCCESS)
            return result;
        unreadable_ = false;
    }
    return ReplaceFile(folder_, file_, FormatRegistryText(tree_));
}

} // namespace registry
