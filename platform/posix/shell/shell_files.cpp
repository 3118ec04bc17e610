// The file work behind the desktop association: small text files read
// whole and replaced with the stand-in's one safe replace, folders made as
// the XDG rules ask, and the desktop's cache tools run without a word on
// the terminal.
#include "shell_files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kernel32_errors.h"
#include "kernel32_replace.h"

// Works on whole files by path and turns errno values into registry error codes. Reads share one
// descriptor loop, while writes go through ReplaceText, which makes the folders and settles the
// mode before kernel32::ReplaceFileWhole gets the bytes. FileJournal builds on both: Note must run
// before a path is changed, and Undo later restores the noted state through RemoveFile,
// ReplaceText or PutLinkBack.
extern char **environ;

using kernel32::RegistryErrorFromErrno;

namespace shell {

namespace {

std::string FolderOf(const std::string &path)
{
    // "/a/b.txt" gives "/a" here and "b.txt" in NameOf.
    return path.substr(0, path.rfind('/'));
}

std::string NameOf(const std::string &path)
{
    return path.substr(path.rfind('/') + 1);
}

// Takes over fd and closes it on success and failure alike. After a read error text still holds
// the part read so far, so callers must heed the result.
bool ReadOpened(int fd, std::string *text)
{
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

bool ReadWithFlags(const std::string &path, int flags, std::string *text)
{
    text->clear();
    // O_NONBLOCK: a pipe put in the file's place must not hang the program.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
    // With O_NOFOLLOW, ELOOP is how open reports a link as the last part of path. The text is
    // already cleared, so both cases count as an empty file.
    if (fd < 0)
        return errno == ENOENT || ((flags & O_NOFOLLOW) && errno == ELOOP);
    return ReadOpened(fd, text);
}

} // namespace

bool Exists(const std::string &path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool ReadText(const std::string &path, std::string *text)
{
    return ReadWithFlags(path, 0, text);
}

bool ReadOwnText(const std::string &path, std::string *text)
{
    return ReadWithFlags(path, O_NOFOLLOW, text);
}

std::string FileBehind(const std::string &path)
{
    char resolved[PATH_MAX];
    // realpath also resolves links among the parent folders, and it fails when the target does not
    // exist; path then comes back unchanged.
    return realpath(path.c_str(), resolved) ? resolved : path;
}

// Mode 0700 for each new folder, as the XDG rules ask of the base ones.
LONG MakeFolders(const std::string &path)
{
    // The search starts past the leading slash: "/a/b" handles "/a" first, then the whole path
    // once no slash is left.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        std::string folder = path.substr(0, end);
        struct stat info;
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return RegistryErrorFromErrno(errno);
        // EEXIST may also mean a plain file. stat follows links, so a link to a folder passes.
        if (stat(folder.c_str(), &info) != 0)
            return RegistryErrorFromErrno(errno);
        if (!S_ISDIR(info.st_mode))
            return ERROR_PATH_NOT_FOUND;
        if (end == std::string::npos)
            return ERROR_SUCCESS;
    }
}

LONG ReplaceText(const std::string &path, const std::string &text, mode_t mode)
{
    const std::string folder = FolderOf(path);
    LONG status = MakeFolders(folder);
    if (status != ERROR_SUCCESS)
        return status;
    struct stat info;
    // lstat sees a link as a link, so its target's mode is not taken over.
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        mode = info.st_mode & 07777;
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return RegistryErrorFromErrno(errno);
    int error = kernel32::ReplaceFileWhole(folderFd, NameOf(path).c_str(),
                                           text.data(), text.size(), mode, false);
    close(folderFd);
    return error == 0 ? ERROR_SUCCESS : RegistryErrorFromErrno(error);
}

LONG RemoveFile(const std::string &path)
{
    // ENOTDIR means a parent is no folder, so nothing can exist at path.
    if (unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        return RegistryErrorFromErrno(errno);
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
    // The argument array wants writable char pointers, hence the local copies.
    std::string name = tool, given = argument;
    char *arguments[] = {&name[0], &given[0], nullptr};
    pid_t child;
    // A started child is waited for, again after a signal interrupts, so that it does not stay a
    // zombie.
    if (posix_spawnp(&child, tool, &actions, nullptr, arguments, environ) == 0)
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    posix_spawn_file_actions_destroy(&actions);
}

void FileJournal::Note(const std::string &path)
{
    if (count_ == MaxNotes)
        return;
    Before &before = notes_[count_++];
    before.path = path;
    before.content.clear();
    before.mode = 0644;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        // After any failure but ENOENT the state is unknown, and Undo leaves such a path alone.
        before.kind = errno == ENOENT ? Missing : Other;
    } else if (S_ISLNK(info.st_mode)) {
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target);
        // readlink cuts a long target without an error, so a completely filled buffer counts as
        // cut off.
        before.kind = length > 0 && length < (ssize_t)sizeof target ? Link : Other;
        if (before.kind == Link)
            before.content.assign(target, (size_t)length);
    } else if (S_ISREG(info.st_mode)) {
        before.kind = ReadOwnText(path, &before.content) ? Text : Other;
        before.mode = info.st_mode & 07777;
    } else {
        before.kind = Other; // nothing a change of ours could replace
    }
}

// The link is made under a free name beside path, then takes its place.
static void PutLinkBack(const std::string &path, const std::string &target)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = path + ".new-link-" + std::to_string(attempt);
        // symlink never replaces an existing name, but rename does, in one step.
        if (symlink(target.c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST)
                continue; // someone else's name
            return;
        }
        if (rename(temporary.c_str(), path.c_str()) != 0)
            unlink(temporary.c_str());
        return;
    }
}

void FileJournal::Undo()
{
    // If a path was noted twice, the older note is applied last and wins. The count ends at zero,
    // so a second Undo does nothing.
    while (count_ > 0) {
        const Before &before = notes_[--count_];
        switch (before.kind) {
        case Missing:
            // Also fine when the change failed before making the file, since a missing file is a
            // success.
            RemoveFile(before.path);
            break;
        case Text:
            ReplaceText(before.path, before.content, before.mode);
            break;
        case Link:
            PutLinkBack(before.path, before.content);
            break;
        case Other:
            break;
        }
    }
}

} // namespace shell
