// What the suite needs that is not under test, done by each side's own
// means (side_windows.cpp with Win32, side_posix.cpp with POSIX): folders
// for the cases, pauses, and a second process of the suite's own.
#pragma once

#include "platform/win32.h"

#include <stddef.h>
#include <stdint.h>

// Which system answers the calls. Wine is told from Windows by the
// export it adds to ntdll.dll.
enum Side { RealWindows, Wine, StandIn };
Side ThisSide();
const char *SideName();

// The separator of this side's paths.
extern const char Separator;

// Readies the side before any call under test, and gives a fresh folder
// for the run; false when there is none.
bool PrepareSide(char *folder, size_t size);
bool MakeFolder(const char *path);
// Removes the folder and everything in it.
void RemoveTree(const char *path);
bool FileExists(const char *path);
void Pause(DWORD milliseconds);

// A second process of the suite, running role with up to four arguments.
struct Child {
    uintptr_t process; // the side's own handle or id; 0 when none
};
bool StartChild(Child &child, const char *role, const char *const *arguments,
                int count);
// Its exit code, or -1 when it has not ended in time (it is then ended).
int WaitForChild(Child &child, DWORD milliseconds);
