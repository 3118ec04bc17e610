#include "part_file.h"

static const char PartSuffix[] = ".part";
static const int PartSuffixLength = sizeof PartSuffix - 1;
static const char ShortPartMark = '~';

// Where the last part of a name starts: after its last separator.
static int LastPartStart(LPCSTR name)
{
    int start = 0;
    for (int i = 0; name[i] != '\0'; ++i)
        if (name[i] == '/' || name[i] == '\\')
            start = i + 1;
    return start;
}

bool FileNameFits(LPCSTR name)
{
    int length = lstrlen(name);
    return length < MAX_PATH &&
           length - LastPartStart(name) <= LongestNameComponent;
}

// The number's digits, none for 0; returns their count.
static int NumberDigits(char *digits, int number)
{
    static_assert(PartNameCount <= 100, "part numbers have two digits");
    int count = 0;
    if (number >= 10)
        digits[count++] = (char)('0' + number / 10);
    if (number > 0)
        digits[count++] = (char)('0' + number % 10);
    digits[count] = '\0';
    return count;
}

// "<target>.part" or "<target>.<number>.part", when that fits.
static bool LongPartName(char *name, LPCSTR target, const char *digits,
                         int digitCount)
{
    int length = lstrlen(target);
    int tail = (digitCount > 0 ? 1 + digitCount : 0) + PartSuffixLength;
    if (length + tail >= MAX_PATH ||
        length - LastPartStart(target) + tail > LongestNameComponent)
        return false;
    lstrcpy(name, target);
    if (digitCount > 0) {
        lstrcat(name, ".");
        lstrcat(name, digits);
    }
    lstrcat(name, PartSuffix);
    return true;
}

// The target's last part cut to what the folder leaves room for, and
// "~<number>": a name in the same folder, never longer than one that fits.
// The cut falls between two characters, never inside one.
static bool ShortPartName(char *name, LPCSTR target, const char *digits,
                          int digitCount)
{
    int start = LastPartStart(target);
    int room = MAX_PATH - 1 - start;
    if (room > LongestNameComponent)
        room = LongestNameComponent;
    int keep = room - 1 - digitCount;
    if (keep < 0)
        return false;
    int leafLength = lstrlen(target) - start;
    if (keep > leafLength)
        keep = leafLength;
    while (keep > 0 && ((BYTE)target[start + keep] & 0xC0) == 0x80)
        --keep;
    int at = 0;
    for (; at < start + keep; ++at)
        name[at] = target[at];
    name[at++] = ShortPartMark;
    for (int i = 0; i < digitCount; ++i)
        name[at++] = digits[i];
    name[at] = '\0';
    return true;
}

// Writes the part name of that number into name; false, with nothing
// written, when even the short one would not fit.
static bool PartName(char *name, LPCSTR target, int number)
{
    char digits[3];
    int digitCount = NumberDigits(digits, number);
    return LongPartName(name, target, digits, digitCount) ||
           ShortPartName(name, target, digits, digitCount);
}

// A name that is taken refuses a new file. On Windows, so does one whose
// file is marked for deletion (another instance's part being written).
static bool NameTaken(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
           error == ERROR_ACCESS_DENIED;
}

// Calls make with each part name of target in turn, until it makes
// something under one or fails for another reason than a taken name. True
// with that name in name; false with name empty.
static bool UnderFirstFreePartName(LPCSTR target, char *name,
                                   bool (*make)(LPCSTR name, void *context),
                                   void *context)
{
    for (int number = 0; number < PartNameCount; ++number) {
        if (!PartName(name, target, number))
            break;
        if (make(name, context))
            return true;
        if (!NameTaken(GetLastError()))
            break;
    }
    name[0] = '\0';
    return false;
}

struct NewPart {
    DWORD Share;
    HANDLE TemplateFile;
    HANDLE File;
};

static bool CreateNewPart(LPCSTR name, void *context)
{
    NewPart &part = *(NewPart *)context;
    part.File = CreateFileA(name, GENERIC_READ | GENERIC_WRITE | DELETE,
                            part.Share, NULL, CREATE_NEW,
                            FILE_ATTRIBUTE_ARCHIVE, part.TemplateFile);
    return part.File != INVALID_HANDLE_VALUE;
}

HANDLE CreatePartFile(LPCSTR target, char *partName, DWORD share,
                      HANDLE templateFile)
{
    NewPart part = {share, templateFile, INVALID_HANDLE_VALUE};
    if (!UnderFirstFreePartName(target, partName, CreateNewPart, &part))
        return INVALID_HANDLE_VALUE;
    return part.File;
}

static bool MarkForDeletion(HANDLE part, bool marked)
{
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = marked ? TRUE : FALSE;
    return SetFileInformationByHandle(part, FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

bool LetPartVanishAtClose(HANDLE part)
{
    return MarkForDeletion(part, true);
}

bool KeepPartAtClose(HANDLE part)
{
    return MarkForDeletion(part, false);
}

// Nothing is flushed to the disk first: that would make every operation
// as slow as the disk, and an input, which the operation never changes,
// still holds everything a crash could take from an output.
BOOL PlacePartFile(LPCSTR partName, LPCSTR target, DWORD flags)
{
    return MoveFileExA(partName, target, flags);
}

bool EndPartFile(HANDLE part, bool vanishes, char *partName, LPCSTR target,
                 DWORD flags, bool whole)
{
    bool named = !vanishes || (whole && KeepPartAtClose(part));
    CloseHandle(part);
    bool placed = whole && named && PlacePartFile(partName, target, flags);
    if (!placed && named) {
        DWORD error = GetLastError();
        DeleteFileA(partName);
        SetLastError(error);
    }
    partName[0] = '\0';
    return placed;
}
