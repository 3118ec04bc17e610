// The one file that holds the registry: $XDG_CONFIG_HOME/kestrine/
// registry.reg. It holds the owner key, hence the care: replaced whole and
// atomically under a lock so that two processes never lose each other's
// writes, never written larger than it may be read back, and never
// overwritten when it cannot be parsed: what is well-formed in it is read,
// and the file itself is kept aside before anything is written in its
// place, so that all of it can still be recovered by hand.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "advapi32_registry.h"
#include "kernel32_errors.h"
#include "kernel32_replace.h"

using kernel32::RegistryErrorFromErrno;

namespace registry {

namespace {

// The last text parsed and its tree, kept between calls: every call reads
// the file again, since another process may have changed it, but one that
// finds the very same text needs no parse. Only the text decides, never the
// file's times or inode, which can repeat after a change.
struct ParsedText {
    bool held = false;
    std::string text;
    Tree tree;
};

ParsedText &LastParsed()
{
    static ParsedText last;
    return last;
}

bool ReadWhole(int fd, std::string *text)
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

CommitObserver &Observer()
{
    static CommitObserver observer = nullptr;
    return observer;
}

// Where the last damaged file this process kept aside is.
std::string &KeptCopy()
{
    static std::string path;
    return path;
}

} // namespace

void SetCommitObserver(CommitObserver observer)
{
    Observer() = observer;
}

// Hands a tree that still matches its text on to the next load.
void FileSession::Park()
{
    if (!matchesText_ || tree_.Revision() != textRevision_)
        return;
    ParsedText &last = LastParsed();
    last.text.swap(text_);
    last.tree = std::move(tree_);
    last.held = true;
    matchesText_ = false;
}

LONG FileSession::Load(const std::string &base)
{
    Park(); // a session going from reading to changing finds its own tree
    tree_ = Tree();
    text_.clear();
    matchesText_ = false;
    unreadable_ = false;
    base_ = base;
    // O_NONBLOCK: a pipe put in the file's place must not hang the program.
    int fd = folderFd_ < 0 ? -1
                           : openat(folderFd_, FileName,
                                    O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && folderFd_ >= 0 && errno != ENOENT)
        return RegistryErrorFromErrno(errno);
    if (fd < 0) // no folder or no file: no registry yet
        return tree_.Exists(base) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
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
        return RegistryErrorFromErrno(error);

    ParsedText &last = LastParsed();
    if (last.held && last.text == text) {
        tree_ = std::move(last.tree);
        last.held = false;
    } else if (!ParseRegistryText(text, &tree_)) {
        unreadable_ = true;
        SalvageRegistryText(text, &tree_);
    }
    if (!unreadable_) {
        text_.swap(text);
        matchesText_ = true;
        textRevision_ = tree_.Revision();
    }
    return tree_.Exists(base) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG FileSession::StartReading(const std::string &base)
{
    LONG result = PrepareFolder(false);
    return result != ERROR_SUCCESS ? result : Load(base);
}

LONG FileSession::StartChange(const std::string &base)
{
    LONG result = PrepareFolder(true);
    if (result == ERROR_SUCCESS)
        result = Lock();
    if (result != ERROR_SUCCESS)
        return result;
    RemoveStaleCopies();
    return Load(base);
}

void FileSession::Finish()
{
    Park();
    Unlock();
    if (folderFd_ >= 0)
        close(folderFd_);
    folderFd_ = -1;
}

// Renames from to to in the folder unless to exists. Falls back to a check
// then a rename on file systems without RENAME_NOREPLACE: under our lock,
// only a stranger to Kestrine could slip in between.
static int RenameWithoutReplacing(int folderFd, const char *from,
                                  const std::string &to)
{
    if (renameat2(folderFd, from, folderFd, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    struct stat info;
    if (fstatat(folderFd, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return renameat(folderFd, from, folderFd, to.c_str()) == 0 ? 0 : errno;
}

// A name the damaged file was kept under already, by a recovery killed
// before it wrote the new text: the same file, not a copy of it.
static bool FindKeptName(int folderFd, std::string *aside)
{
    struct stat file;
    if (fstatat(folderFd, FileName, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(file.st_mode) || file.st_nlink < 2)
        return false;
    int fd = dup(folderFd);
    DIR *folder = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!folder) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    rewinddir(folder); // a copy of the folder's descriptor shares its place
    const std::string prefix = std::string(FileName) + ".unreadable-";
    bool found = false;
    while (struct dirent *entry = readdir(folder)) {
        struct stat kept;
        if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0 &&
            fstatat(folderFd, entry->d_name, &kept, AT_SYMLINK_NOFOLLOW) == 0 &&
            kept.st_dev == file.st_dev && kept.st_ino == file.st_ino) {
            *aside = entry->d_name;
            found = true;
            break;
        }
    }
    closedir(folder);
    return found;
}

// Gives the damaged file a second name, registry.reg.unreadable-YYYYMMDD-
// HHMMSS (with -2, -3, ... when taken), so that registry.reg holds it until
// the new text replaces it in one rename. Where the file system has no
// links, the file is renamed instead. *aside is "" when the file is gone
// already, with nothing to keep; *linked tells which way it was kept.
static LONG KeepAside(int folderFd, std::string *aside, bool *linked)
{
    time_t now = time(nullptr);
    struct tm local;
    char stamp[32];
    if (!localtime_r(&now, &local) ||
        strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0)
        return ERROR_ACCESS_DENIED;
    const std::string first = std::string(FileName) + ".unreadable-" + stamp;
    *aside = first;
    *linked = true;
    for (int counter = 2; counter < 10000; ++counter) {
        int error = 0;
        if (*linked &&
            linkat(folderFd, FileName, folderFd, aside->c_str(), 0) != 0) {
            error = errno;
            if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) {
                *linked = false;
                error = 0;
            }
        }
        if (!*linked)
            error = RenameWithoutReplacing(folderFd, FileName, *aside);
        if (error == 0) {
            // It holds the owner key: private, whatever mode it had. A link
            // is not followed.
            int fd = openat(folderFd, aside->c_str(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            if (fd >= 0) {
                (void)fchmod(fd, 0600);
                close(fd);
            }
            return ERROR_SUCCESS;
        }
        if (error == ENOENT) {
            aside->clear();
            return ERROR_SUCCESS;
        }
        if (error != EEXIST)
            return RegistryErrorFromErrno(error);
        *aside = first + "-" + std::to_string(counter);
    }
    return ERROR_ALREADY_EXISTS;
}

// A temporary file beside the registry, flushed, then renamed over it.
static LONG ReplaceFile(int folderFd, const std::string &text,
                        CommitFlush flush)
{
    int error = kernel32::ReplaceFileWhole(folderFd, FileName, text.data(),
                                           text.size(), 0600,
                                           flush == FlushFileAndRename);
    return error == 0 ? ERROR_SUCCESS : RegistryErrorFromErrno(error);
}

LONG FileSession::Commit(CommitFlush flush)
{
    if (lock_ == NULL)
        return ERROR_INVALID_PARAMETER; // only a locked session may write
    std::string text = FormatRegistryText(tree_);
    if (text.size() > MaxFileSize)
        return ERROR_NO_SYSTEM_RESOURCES; // the file would be unreadable
    // The observer's files follow the keys first, so that a failure there
    // leaves the registry as it was. It sees what the file holds now beside
    // what it is about to hold, and follows back when the write fails.
    const CommitObserver observer = Observer();
    Tree committed;
    if (observer) {
        if (!text_.empty())
            ParseRegistryText(text_, &committed);
        LONG observed = observer(CommitView(committed), CommitView(tree_));
        if (observed != ERROR_SUCCESS)
            return observed;
    }
    std::string aside;
    bool linked = false, kept = false, keptBefore = false;
    LONG result = ERROR_SUCCESS;
    if (unreadable_) {
        keptBefore = FindKeptName(folderFd_, &aside);
        if (keptBefore)
            linked = true;
        else
            result = KeepAside(folderFd_, &aside, &linked);
        kept = result == ERROR_SUCCESS && !aside.empty();
        // Renamed, it is kept: the next commit finds no file to keep.
        if (result == ERROR_SUCCESS)
            unreadable_ = linked;
    }
    if (result == ERROR_SUCCESS)
        result = ReplaceFile(folderFd_, text, flush);
    if (result == ERROR_SUCCESS) {
        if (kept)
            KeptCopy() = folder_ + "/" + aside;
        unreadable_ = false;
        text_.swap(text);
        matchesText_ = true;
        textRevision_ = tree_.Revision();
    } else {
        // The damaged file is still registry.reg: the name made for it goes.
        if (kept && linked && !keptBefore)
            (void)unlinkat(folderFd_, aside.c_str(), 0);
        if (observer)
            observer(CommitView(tree_), CommitView(committed));
    }
    return result;
}

} // namespace registry

// The path of the copy, for the program to name it to the user.
extern "C" DWORD WINAPI RegGetRecoveredCopyA(LPSTR name, DWORD size)
{
    std::lock_guard<std::mutex> guard(registry::CallMutex());
    const std::string &copy = registry::KeptCopy();
    if (copy.empty()) {
        if (name && size > 0)
            name[0] = '\0';
        return 0;
    }
    if (!name || copy.size() >= size)
        return (DWORD)copy.size() + 1;
    memcpy(name, copy.c_str(), copy.size() + 1);
    return (DWORD)copy.size();
}
