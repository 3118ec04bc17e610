/*
 * Forks a child for each body and turns the way it ends into a status or a report. RunInChild
 * builds on StatusOfChild and adds a pipe that carries the body's text back, since memory the
 * child changes is lost with it. The mount and capability helpers alter the calling process for
 * good, so they belong inside such a body.
 */
#include "child_process.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

int StatusOfChild(const std::function<int()> &body)
{
    // Output still buffered here would be copied by the fork and could be printed twice.
    fflush(NULL);
    pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

bool ChildExitedWith(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

std::string DescribeStatus(int status)
{
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exited with " + std::to_string(WEXITSTATUS(status));
}

static const unsigned ChildSeconds = 60;

ChildReport RunInChild(const std::function<std::string()> &body)
{
    ChildReport report = {false, ""};
    int said[2];
    if (pipe(said) != 0) {
        report.failure = "no pipe to the child";
        return report;
    }
    // The pipe is read only once the child has ended, so its text must fit in the pipe's buffer.
    int status = StatusOfChild([&]() {
        close(said[0]);
        // A child that hangs ends, and says so, instead of the test.
        alarm(ChildSeconds);
        std::string text = body();
        if (!text.empty() &&
            write(said[1], text.data(), text.size()) != (ssize_t)text.size())
            return 2;
        return text.empty() ? 0 : 1;
    });
    // While this end stays open, the read loop below would never see the end of the text.
    close(said[1]);
    std::string text;
    char piece[256];
    ssize_t count;
    while ((count = read(said[0], piece, sizeof piece)) > 0)
        text.append(piece, (size_t)count);
    close(said[0]);
    // A skip is known by its text alone; the child exits with 1 then, as for a failure.
    report.skipped = text == ChildSkipsText;
    if (report.skipped || ChildExitedWith(status, 0))
        return report;
    if (text.empty() && WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        text = "did not end within " + std::to_string(ChildSeconds) + " s";
    report.failure = text.empty() ? DescribeStatus(status) : text;
    return report;
}

static bool WriteWhole(const char *path, const std::string &text)
{
    int descriptor = open(path, O_WRONLY);
    bool written = descriptor >= 0 &&
                   write(descriptor, text.data(), text.size()) ==
                       (ssize_t)text.size();
    if (descriptor >= 0)
        close(descriptor);
    return written;
}

bool MountSmallDisk(const std::string &folder, const std::string &size)
{
    // Taken before unshare, because in a new user namespace the ids read as unmapped.
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // Without privilege, the kernel refuses gid_map until setgroups is denied.
        WriteWhole("/proc/self/setgroups", "deny");
        if (!WriteWhole("/proc/self/uid_map",
                        "0 " + std::to_string(uid) + " 1\n") ||
            !WriteWhole("/proc/self/gid_map",
                        "0 " + std::to_string(gid) + " 1\n"))
            return false;
    }
    // Keeps the mount below from spreading to the parent's namespace.
    if (mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0)
        return false;
    return mount("kestrine-test", folder.c_str(), "tmpfs", 0,
                 ("size=" + size).c_str()) == 0;
}

bool HonourPermissionBits()
{
    if (getuid() != 0)
        return true;
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned overriding[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
    for (unsigned capability : overriding) {
        // Capability 1 is bit 1 of word 0; 32 would be bit 0 of word 1.
        data[capability / 32].effective &= ~(1u << (capability % 32));
        data[capability / 32].permitted &= ~(1u << (capability % 32));
    }
    return syscall(SYS_capset, &header, data) == 0;
}
