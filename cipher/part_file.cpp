#include "part_file.h"

static const char PartSuffix[] = ".part";

// Writes "<target>.part" or "<target>.<number>.part" into name; false, with
// nothing written, when it would not fit in MAX_PATH.
static bool PartName(char *name, LPCSTR target, int number)
{
    static_assert(PartNameCount <= 100, "part numbers have two digits");
    char digits[4];
    int count = 0;
    if (number > 0) {
        digits[count++] = '.';
        if (number >= 10)
            digits[count++] = (char)('0' + number / 10);
        digits[count++] = (char)('0' + number % 10);
    }
    digits[count] = '\0';
    if (lstrlen(target) + count + lstrlen(PartSuffix) >= MAX_PATH)
        return false;
    lstrcpy(name, target);
    lstrcat(name, digits);
    lstrcat(name, PartSuffix);
    return true;
}

HANDLE CreatePartFile(LPCSTR target, char *partName, DWORD share,
                      HANDLE templateFile)
{
    for (int number = 0; number < PartNameCount; ++number) {
        if (!PartName(partName, target, number))
            break;
        HANDLE part = CreateFileA(partName, GENERIC_READ | GENERIC_WRITE,
                                  share, NULL, CREATE_NEW,
                                  FILE_ATTRIBUTE_ARCHIVE, templateFile);
        if (part != INVALID_HANDLE_VALUE)
            return part;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    partName[0] = '\0';
    return INVALID_HANDLE_VALUE;
}

// The rename replaces in one step. A rename over an existing file makes
// ext4 write the new file out before it returns (its guard for a replace by
// rename): the Linux stand-in exchanges the two names instead and removes
// the old file, which costs no such write; under Wine, which renames over,
// the write is the price of a replace that a kill cannot break. Nothing is
// flushed to the disk first: that would make every operation as slow as the
// disk, and an input, which the operation never changes, still holds
// everything a crash could take from an output.
BOOL PlacePartFile(LPCSTR partName, LPCSTR target, DWORD flags)
{
    return MoveFileExA(partName, target, MOVEFILE_REPLACE_EXISTING | flags);
}
