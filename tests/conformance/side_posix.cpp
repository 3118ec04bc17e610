// The suite's own needs over the stand-in, with POSIX calls.
#include "side.h"
#include "known_differences.h"

#include <ftw.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX calls make the run's folder, start second processes and clean up after them. PrepareSide
// has to succeed before StartChild, which passes on the environment it changed. StartChild leaves
// a process id in Child; WaitForChild reaps that process and sets the id to zero.
extern char **environ;

const char Separator = '/';

Side ThisSide()
{
    return StandIn;
}

bool OnWineAsRoot()
{
    return false;
}

const char *SideName()
{
    return "the stand-in";
}

// The stand-in keeps its registry and its named mutexes' files under
// XDG_CONFIG_HOME: the run's own, which its second processes inherit.
bool PrepareSide(char *folder, size_t size)
{
    const char *temp = getenv("TMPDIR");
    snprintf(folder, size, "%s/kestrine-conformance-XXXXXX",
             temp != NULL && *temp != '\0' ? temp : "/tmp");
    // mkdtemp writes the final name over the X's in folder, so the config path below starts from
    // the real one.
    if (mkdtemp(folder) == NULL)
        return false;
    char config[MAX_PATH];
    snprintf(config, sizeof config, "%s/config", folder);
    if (mkdir(config, 0700) != 0)
        return false;
    return setenv("XDG_CONFIG_HOME", config, 1) == 0;
}

bool MakeFolder(const char *path)
{
    return mkdir(path, 0700) == 0;
}

namespace {

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

} // namespace

void RemoveTree(const char *path)
{
    // FTW_DEPTH hands over a folder after its entries, so remove finds it empty; FTW_PHYS removes
    // links without following them.
    nftw(path, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool FileExists(const char *path)
{
    struct stat info;
    return lstat(path, &info) == 0;
}

void Pause(DWORD milliseconds)
{
    usleep(milliseconds * 1000);
}

bool StartChild(Child &child, const char *role, const char *const *arguments,
                int count)
{
    char program[MAX_PATH];
    // readlink adds no terminator, hence the byte kept back for it.
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return false;
    program[length] = '\0';
    // The unset slots are null and end the list: five arguments fill argv[2] to argv[6], and
    // argv[7] stays null.
    char *argv[8] = {program, (char *)role};
    for (int i = 0; i < count && i < 5; ++i)
        argv[2 + i] = (char *)arguments[i];
    pid_t pid;
    if (posix_spawn(&pid, program, NULL, NULL, argv, environ) != 0)
        return false;
    child.process = (uintptr_t)pid;
    return true;
}

int WaitForChild(Child &child, DWORD milliseconds)
{
    pid_t pid = (pid_t)child.process;
    if (pid <= 0)
        return -1;
    int status = 0;
    for (DWORD waited = 0;; waited += 10) {
        pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            break;
        // With 25 milliseconds the child is asked at 0, 10, 20 and 30, then killed and reaped.
        if (ended < 0 || waited >= milliseconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            child.process = 0;
            return -1;
        }
        usleep(10 * 1000);
    }
    child.process = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
