// The conformance suite's harness: the Win32 behaviour the program relies
// on, checked the same way against Windows (or Wine) and against the Linux
// stand-in. A case calls ok() for each thing it expects; main() runs every
// group and ends with one line, "N passed, N failed".
//
// Written against platform/win32.h and the C library alone, with no C++
// runtime, so that the very same source builds as a Windows console program
// and over the stand-in.
#pragma once

#include "platform/win32.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef __GNUC__
#define CONFORMANCE_FORMAT(a, b) __attribute__((format(printf, a, b)))
#else
#define CONFORMANCE_FORMAT(a, b)
#endif

// Counts one expectation; prints the failure, with the group and case it
// belongs to. Returns the condition, so that a case can stop early.
bool ok(bool condition, const char *format, ...) CONFORMANCE_FORMAT(2, 3);

// Names the case that the next expectations belong to.
void Case(const char *format, ...) CONFORMANCE_FORMAT(1, 2);

// A group of cases: one per call or family of calls, run in its own fresh
// folder.
struct Group {
    const char *name;
    void (*run)();
    Group *next;
    Group(const char *name, void (*run)());
};
#define CONFORMANCE_GROUP(name)                                                \
    static void name();                                                        \
    static Group name##Group(#name, name);                                     \
    static void name()

// A second process of the suite's own: argv[1] names the role, the rest is
// its own. Its exit code is its answer.
struct Role {
    const char *name;
    int (*run)(int argc, char **argv);
    Role *next;
    Role(const char *name, int (*run)(int, char **));
};
#define CONFORMANCE_ROLE(name)                                                 \
    static int name(int argc, char **argv);                                    \
    static Role name##Role(#name, name);                                       \
    static int name(int argc, char **argv)

// A path in the current group's folder; each call returns a buffer of its
// own, good for the next 16 calls.
const char *In(const char *leaf);
// The current group's folder itself.
const char *Folder();

// Small file helpers over the calls under test, for the cases' setup.
// Writes the text as a new file in the name's place; false when it could
// not.
bool WriteText(const char *path, const char *text);
// The whole file, up to size - 1 bytes, or "<missing>".
const char *ReadText(const char *path, char *buffer, DWORD size);
// Whether a file of that name exists, asked by the side's own means.
bool Exists(const char *path);

// The last error, read at once and then cleared to a value no call gives,
// so that a call that fails without setting one shows.
DWORD TakeError();
const DWORD NoError = 0xDEADBEEF;
