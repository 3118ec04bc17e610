// Where a side answers otherwise than Windows' documentation, in one list:
// Wine where it departs from Windows, and the stand-in where it is narrower
// or stricter on purpose. A case that meets one expects each side's own
// answer, so that a change on either side shows as a failure. On Windows
// itself no difference applies: every case expects the documented answer.
#pragma once

#include "side.h"

struct KnownDifference {
    bool (*applies)();  // whether this side is the one that departs
    const char *reason; // why its answer is kept
    const char *source; // where Windows' rule is written
};

// The answer expected on this side.
template <typename T>
T Expected(const KnownDifference &difference, T documented, T departed)
{
    return difference.applies() ? departed : documented;
}

inline bool OnWine() { return ThisSide() == Wine; }
inline bool OnStandIn() { return ThisSide() == StandIn; }

// --- the stand-in, on purpose ----------------------------------------------

// A file marked for deletion (or opened with FILE_FLAG_DELETE_ON_CLOSE)
// loses its name at once: the stand-in moves it into an unnamed file, which
// the kernel removes at the last close even after a kill. Windows keeps the
// name until then. In the process that marked it, the stand-in still
// refuses to open the name or make it anew, as Windows does.
inline const KnownDifference StandInFreesMarkedNames = {
    OnStandIn,
    "no Linux file system keeps a name that vanishes at the last close, "
    "also after a kill",
    "SetFileInformationByHandle, FILE_DISPOSITION_INFO; CreateFileA, "
    "FILE_FLAG_DELETE_ON_CLOSE"};
