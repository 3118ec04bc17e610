/*
 * Gives the fuzz harnesses a private scratch folder and a check that aborts the run. The first
 * call of WorkFolder makes a temporary root with two folders in it and points XDG_CONFIG_HOME at
 * one; the file helpers resolve names in the other. EmptyWorkFolder clears only that other one, so
 * what lies in the config folder lasts from input to input.
 */
#include "fuzz_support.h"

#include "tests/support/temp_folder.h"

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

std::string rootFolder; // holds the work folder and the registry's
std::string workFolder;

// A nonzero return stops the walk; FTW_DEPTH hands over a folder after its contents, when remove
// can succeed.
int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

void RemoveWorkFolder()
{
    if (!rootFolder.empty())
        nftw(rootFolder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The harnesses write thousands of small files a second: a folder in memory
// keeps them from waiting on a disk.
std::string TemporaryBase()
{
    if (access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    const char *base = getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

} // namespace

const std::string &WorkFolder()
{
    if (!workFolder.empty())
        return workFolder;
    std::string pattern = TemporaryBase() + "/kestrine-fuzz-XXXXXX";
    // mkdtemp writes the name it chose over the X's in pattern.
    Require(mkdtemp(&pattern[0]) != NULL, "cannot make a work folder");
    rootFolder = pattern;
    atexit(RemoveWorkFolder);
    // Nothing a harness does may reach the user's own registry or files.
    std::string config = rootFolder + "/config";
    std::string work = rootFolder + "/work";
    Require(mkdir(config.c_str(), 0700) == 0 && mkdir(work.c_str(), 0700) == 0,
            "cannot make a work folder");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Set last, since a name here makes later calls skip the setup.
    workFolder = work;
    return workFolder;
}

std::string WorkPath(const std::string &name)
{
    return WorkFolder() + "/" + name;
}

bool WriteWholeFile(const std::string &name, const std::string &bytes)
{
    std::ofstream out(WorkPath(name),
                      std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    return (bool)out;
}

bool ReadWholeFile(const std::string &name, std::string *bytes)
{
    std::ifstream in(WorkPath(name), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    // An empty file sets failbit on all, not in, and still reads as an empty string.
    all << in.rdbuf();
    *bytes = all.str();
    return true;
}

std::vector<std::string> WorkFolderNames()
{
    return FolderNames(WorkFolder());
}

void EmptyWorkFolder()
{
    for (const std::string &name : WorkFolderNames()) {
        nftw(WorkPath(name).c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
}

void Require(bool condition, const char *what)
{
    if (condition)
        return;
    fprintf(stderr, "kestrine fuzz: %s\n", what);
    // abort skips atexit handlers, so a failed run leaves its folder behind.
    abort();
}
