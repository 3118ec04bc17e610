// The file work behind the desktop association: small text files read
// whole and replaced atomically, folders made as the XDG rules ask, and the
// desktop's cache tools run without a word on the terminal.
#include "shell_files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using registry::ErrorFromErrno;

namespace shell {

static std::string FolderOf(const std::string &path)
{
    return path.substr(0, path.rfind('/'));
}

bool Exists(const std::string &path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool ReadText(const std::string &path, std::string *text)
{
    text->clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text->append(buffer, (size_t)got);
    }
    close(fd);
    return got == 0;
}

// Mode 0700 for each new folder, as the XDG rules ask of the base ones.
LONG MakeFolders(const std::string &path)
{
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        std::string folder = path.substr(0, end);
        struct stat info;
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return ErrorFromErrno(errno);
        if (stat(folder.c_str(), &info) != 0)
            return ErrorFromErrno(errno);
        if (!S_ISDIR(info.st_mode))
            return ERROR_PATH_NOT_FOUND;
        if (end == std::string::npos)
            return ERROR_SUCCESS;
    }
}

LONG ReplaceText(const std::string &path, const std::string &text, mode_t mode)
{
    char resolved[PATH_MAX];
    std::string target = realpath(path.c_str(), resolved) ? resolved : path;
    LONG status = MakeFolders(FolderOf(target));
    if (status != ERROR_SUCCESS)
        return status;
    struct stat info;
    if (stat(target.c_str(), &info) == 0)
        mode = info.st_mode & 07777;

    std::string temporary = target + ".kestrine-XXXXXX";
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return ErrorFromErrno(errno);
    bool written = fchmod(fd, mode) == 0;
    for (size_t done = 0; written && done < text.size();) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        if (written)
            done += (size_t)put;
    }
    written = written && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        return ErrorFromErrno(error ? error : EIO);
    }
    return ERROR_SUCCESS;
}

LONG RemoveFile(const std::string &path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

void RunQuietly(const char *tool, const std::string &argument)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string name = tool, given = argument;
    char *arguments[] = {&name[0], &given[0], nullptr};
    pid_t child;
    if (posix_spawnp(&child, tool, &actions, nullptr, arguments, environ) == 0)
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace shell
