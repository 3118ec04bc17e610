/*
 * Works out a per-user folder path, creates its missing levels and opens the last one as a checked
 * descriptor. The steps share only the path string, and opening creates nothing, so a missing
 * folder has to be made first. Failures come back as errno values in the result.
 */
#include "kernel32_private_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kernel32 {

static const char *HomeFolder()
{
    const char *home = getenv("HOME");
    if (home && home[0] == '/')
        return home;
    struct passwd *user = getpwuid(getuid());
    if (user && user->pw_dir && user->pw_dir[0] == '/')
        return user->pw_dir;
    return NULL;
}

int PrivateFolderPath(char *path, size_t size)
{
    const char *config = getenv("XDG_CONFIG_HOME");
    int length = 0;
    if (config && config[0] == '/') {
        length = snprintf(path, size, "%s/kestrine", config);
    } else {
        const char *home = HomeFolder();
        if (!home)
            return ENOENT;
        length = snprintf(path, size, "%s/.config/kestrine", home);
    }
    // snprintf's count leaves out the terminator, so a length equal to size is already cut short.
    if (length < 0 || (size_t)length >= size)
        return ENAMETOOLONG;
    return 0;
}

int MakePrivateFolders(const char *path)
{
    char folder[PATH_MAX];
    const size_t length = strlen(path);
    if (length >= sizeof folder)
        return ENAMETOOLONG;
    // Starting at 1 skips the root slash: "/a/b" makes "/a" at end 2, then "/a/b" at end 4.
    for (size_t end = 1; end <= length; ++end) {
        if (end < length && path[end] != '/')
            continue;
        memcpy(folder, path, end);
        folder[end] = '\0';
        if (mkdir(folder, 0700) == 0) {
            if (chmod(folder, 0700) != 0)
                return errno;
            continue;
        }
        // EEXIST also covers plain files, hence the stat, which accepts a link to a folder.
        if (errno != EEXIST)
            return errno;
        struct stat info;
        if (stat(folder, &info) != 0)
            return errno;
        if (!S_ISDIR(info.st_mode))
            return ENOTDIR;
    }
    return 0;
}

int OpenPrivateFolder(const char *path, int *folder)
{
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, as lstat may overwrite errno.
        int error = errno;
        struct stat link;
        if (lstat(path, &link) == 0 && S_ISLNK(link.st_mode))
            return EACCES;
        return error;
    }
    struct stat info;
    int error = 0;
    // Checked through the descriptor, so a path swapped after open changes nothing; mode 0755
    // becomes 0700.
    if (fstat(fd, &info) != 0 || info.st_uid != geteuid())
        error = EACCES;
    else if ((info.st_mode & 077) != 0 && fchmod(fd, info.st_mode & 0700) != 0)
        error = errno;
    if (error != 0) {
        close(fd);
        return error;
    }
    *folder = fd;
    return 0;
}

} // namespace kernel32
