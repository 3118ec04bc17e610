/*
 * Gives tests a folder, a current directory and an environment of their own, each set up by a
 * constructor and undone by its destructor. The current directory and the environment belong to
 * the whole process, so nested objects must end in the reverse order of their making, as local
 * variables and class members do. PrivateRegistry holds a TempFolder for the runtime directory and
 * only names the config and data folders, without making them.
 */
#include "temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

// fstat still reports the inode of an open file whose name is gone, which a search by path would
// miss. Only descriptors 0 to 1023 are tried, and closed ones simply fail fstat.
bool ProcessHoldsInode(unsigned long long inode)
{
    for (int fd = 0; fd < 1024; ++fd) {
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_ino == inode)
            return true;
    }
    return false;
}

TempFolder::TempFolder()
{
    const char *base = getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp replaces the six X's in place,
    // so the string becomes the name of the new folder.
    std::string pattern = std::string(base && *base ? base : "/tmp") +
                          "/kestrine-test-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

static int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    chmod(path, 0700);
    return remove(path);
}

TempFolder::~TempFolder()
{
    // FTW_DEPTH visits the contents before their folder, since remove fails on a folder that is
    // not empty. FTW_PHYS hands over a symbolic link itself and does not walk into its target.
    nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempFolder::Path(const std::string &name) const
{
    return root_ + "/" + name;
}

void TempFolder::Write(const std::string &name, const std::string &bytes) const
{
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    if (!out)
        throw std::runtime_error("cannot write " + name);
}

// A file that is missing or cannot be opened reads as an empty string; use Exists to tell it from
// an empty file.
std::string TempFolder::Read(const std::string &name) const
{
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> FolderNames(const std::string &path)
{
    std::vector<std::string> names;
    DIR *listing = opendir(path.c_str());
    if (listing == nullptr)
        return names;
    while (const struct dirent *entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TempFolder::Names(const std::string &folder) const
{
    return FolderNames(Path(folder));
}

// lstat does not follow links, so a dangling link exists here, while Size gives -1 and Mode gives
// 0 for it.
bool TempFolder::Exists(const std::string &name) const
{
    struct stat info;
    return lstat(Path(name).c_str(), &info) == 0;
}

long long TempFolder::Size(const std::string &name) const
{
    struct stat info;
    if (stat(Path(name).c_str(), &info) != 0)
        return -1;
    return (long long)info.st_size;
}

unsigned TempFolder::Mode(const std::string &name) const
{
    struct stat info;
    if (stat(Path(name).c_str(), &info) != 0)
        return 0;
    return (unsigned)(info.st_mode & 07777);
}

CurrentDirectory::CurrentDirectory(const std::string &folder)
{
    char here[4096];
    // The old directory is read before the change, so a failure of either call leaves the process
    // where it was.
    if (getcwd(here, sizeof here) == nullptr || chdir(folder.c_str()) != 0)
        throw std::runtime_error("cannot change directory");
    previous_ = here;
}

CurrentDirectory::~CurrentDirectory()
{
    if (chdir(previous_.c_str()) != 0) {
    }
}

// Whether each variable was set is kept beside its value, because the destructor must put back an
// unset variable as unset and an empty one as empty. Each old value is copied before setenv, which
// may invalidate the pointer from getenv. The runtime_ folder is a member, so it exists before
// this body runs and is removed only after the destructor has restored the environment.
PrivateRegistry::PrivateRegistry(const std::string &configHome)
    : configHome_(configHome)
{
    const char *old = getenv("XDG_CONFIG_HOME");
    hadPrevious_ = old != nullptr;
    if (old)
        previous_ = old;
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);

    const char *oldData = getenv("XDG_DATA_HOME");
    hadPreviousData_ = oldData != nullptr;
    if (oldData)
        previousData_ = oldData;
    setenv("XDG_DATA_HOME", DataHome().c_str(), 1);

    const char *oldRuntime = getenv("XDG_RUNTIME_DIR");
    hadPreviousRuntime_ = oldRuntime != nullptr;
    if (oldRuntime)
        previousRuntime_ = oldRuntime;
    setenv("XDG_RUNTIME_DIR", runtime_.Root().c_str(), 1);
}

PrivateRegistry::~PrivateRegistry()
{
    if (hadPrevious_)
        setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (hadPreviousData_)
        setenv("XDG_DATA_HOME", previousData_.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (hadPreviousRuntime_)
        setenv("XDG_RUNTIME_DIR", previousRuntime_.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

std::string PrivateRegistry::DataHome() const
{
    return configHome_ + "/data-home";
}

std::string PrivateRegistry::File() const
{
    return configHome_ + "/kestrine/registry.reg";
}
