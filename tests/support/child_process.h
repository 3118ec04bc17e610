// Runs part of a test in a child process, so that a signal that ends it, a
// limit set in it or a mount made in it cannot touch the test process.
#pragma once

#include <functional>
#include <string>

// What a child's body returns when the system does not allow what it needs.
const int ChildSkipped = 77;
const char ChildSkipsText[] = "the system does not allow this here";

// Runs body in a child and returns its wait status; body returns 0 when all
// is well.
int StatusOfChild(const std::function<int()> &body);

// True when the child exited with code.
bool ChildExitedWith(int status, int code);

// "exited with N" or "killed by signal N", for failure messages.
std::string DescribeStatus(int status);

struct ChildReport {
    bool skipped; // the body returned ChildSkipsText
    // Empty when the child ended well; else what it said went wrong, or how
    // it ended when it could not say.
    std::string failure;
};

// Runs body in a child; body returns "" when all is well, or says what
// failed.
ChildReport RunInChild(const std::function<std::string()> &body);

// In a child: mounts a tmpfs of the given size ("256k", "1m") on folder, in
// a mount namespace of its own, as root or in a user namespace. Returns false
// when the system allows neither.
bool MountSmallDisk(const std::string &folder, const std::string &size);

// In a child: lets the permission bits of files hold for it even as root,
// as they hold for any user, by dropping the capabilities that override
// them. Returns false when they cannot be dropped.
bool HonourPermissionBits();
