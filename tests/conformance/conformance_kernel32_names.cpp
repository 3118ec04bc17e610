// kernel32: what happens to names: delete dispositions, an output placed
// while it is open, moves and deletes, search, full paths and the module's
// own name.
#include "conformance.h"
#include "known_differences.h"
#include "side.h"

namespace {

const DWORD ReadWrite = GENERIC_READ | GENERIC_WRITE;
const DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Open(const char *path, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileA(path, access, share, NULL, disposition,
                       FILE_ATTRIBUTE_NORMAL, NULL);
}

bool Mark(HANDLE file, bool deletes)
{
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = deletes ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

bool Holds(const char *path, const char *text)
{
    char read[64];
    return strcmp(ReadText(path, read, sizeof read), text) == 0;
}

bool Write(HANDLE file, const char *text)
{
    DWORD written = 0;
    return WriteFile(file, text, (DWORD)strlen(text), &written, NULL) &&
           written == strlen(text);
}

} // namespace

// A file marked for deletion goes at its last close; the mark can be taken
// back until then; marking needs the DELETE right; the marked name can be
// neither opened nor made anew meanwhile.
CONFORMANCE_GROUP(DeleteDispositions)
{
    Case("marked, then closed");
    WriteText(In("marked"), "marked");
    HANDLE file = Open(In("marked"), ReadWrite | DELETE, 0, OPEN_EXISTING);
    ok(Mark(file, true), "error %lu", (unsigned long)TakeError());
    CloseHandle(file);
    ok(!Exists(In("marked")), "the file is still there");

    Case("marked, taken back, then closed");
    WriteText(In("kept"), "kept");
    file = Open(In("kept"), ReadWrite | DELETE, 0, OPEN_EXISTING);
    ok(Mark(file, true), "mark: error %lu", (unsigned long)TakeError());
    ok(Mark(file, false), "take back: error %lu", (unsigned long)TakeError());
    ok(Exists(In("kept")) == Expected(StandInFreesMarkedNames, true, false),
       "the name is there: %d", Exists(In("kept")));
    CloseHandle(file);
    ok(Holds(In("kept"), "kept"), "the file did not stay whole");

    Case("a mark without the DELETE right");
    file = Open(In("kept"), ReadWrite, 0, OPEN_EXISTING);
    SetLastError(NoError);
    ok(!Mark(file, true) && TakeError() == ERROR_ACCESS_DENIED,
       "marked without the right");
    CloseHandle(file);
    ok(Exists(In("kept")), "the file went");

    Case("the name of a marked file, while it is open");
    WriteText(In("pending"), "pending");
    file = Open(In("pending"), ReadWrite | DELETE, ShareAll, OPEN_EXISTING);
    ok(Mark(file, true), "mark: error %lu", (unsigned long)TakeError());
    HANDLE again = Open(In("pending"), GENERIC_READ, ShareAll, OPEN_EXISTING);
    DWORD error = TakeError();
    ok((again == INVALID_HANDLE_VALUE) ==
               Expected(WineOpensMarkedNames, true, false) &&
           error == Expected(WineOpensMarkedNames,
                             (DWORD)ERROR_ACCESS_DENIED, (DWORD)ERROR_SUCCESS),
       "opened: error %lu", (unsigned long)error);
    if (again != INVALID_HANDLE_VALUE)
        CloseHandle(again);
    HANDLE made = Open(In("pending"), ReadWrite, 0, CREATE_NEW);
    error = TakeError();
    ok(made == INVALID_HANDLE_VALUE &&
           error == Expected(WineOpensMarkedNames, (DWORD)ERROR_ACCESS_DENIED,
                             (DWORD)ERROR_FILE_EXISTS),
       "made anew: error %lu", (unsigned long)error);
    if (made != INVALID_HANDLE_VALUE)
        CloseHandle(made);
    ok(Exists(In("pending")) == Expected(StandInFreesMarkedNames, true, false),
       "the name is there: %d", Exists(In("pending")));
    CloseHandle(file);
    ok(!Exists(In("pending")), "the file stayed");
}

namespace {

const DWORD PartShare = FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A part as an output is written: made new, marked for deletion at once,
// written, and its mark taken back just before it is placed. Its identity
// is noted before the mark.
HANDLE WrittenPart(const char *text, BY_HANDLE_FILE_INFORMATION &before)
{
    HANDLE part =
        Open(In("out.part"), ReadWrite | DELETE, PartShare, CREATE_NEW);
    if (!ok(part != INVALID_HANDLE_VALUE, "the part: error %lu",
            (unsigned long)TakeError()))
        return part;
    GetFileInformationByHandle(part, &before);
    ok(Mark(part, true), "mark: error %lu", (unsigned long)TakeError());
    ok(Write(part, text), "write: error %lu", (unsigned long)TakeError());
    ok(Mark(part, false), "take back: error %lu", (unsigned long)TakeError());
    ok(Exists(In("out.part")) == Expected(StandInFreesMarkedNames, true, false),
       "the part's name is there: %d", Exists(In("out.part")));
    return part;
}

} // namespace

// An output placed as the program places it: its part, marked for deletion
// while it is written, has the mark taken back and is moved to the
// output's name while still open; a move that fails leaves it to be marked
// again, and its close then removes it. The handle keeps writing to the
// file under its new name.
CONFORMANCE_GROUP(PlacingWhileOpen)
{
    Case("a part placed at a free name");
    BY_HANDLE_FILE_INFORMATION before;
    HANDLE part = WrittenPart("whole", before);
    BY_HANDLE_FILE_INFORMATION marked;
    ok(GetFileInformationByHandle(part, &marked) &&
           (marked.nFileIndexLow == before.nFileIndexLow &&
            marked.nFileIndexHigh == before.nFileIndexHigh) ==
               Expected(StandInMovesMarkedFiles, true, false),
       "the same file across the mark: %d",
       marked.nFileIndexLow == before.nFileIndexLow);
    ok(MoveFileExA(In("out.part"), In("out"), 0), "error %lu",
       (unsigned long)TakeError());
    ok(Write(part, "!"), "a write after the move: error %lu",
       (unsigned long)TakeError());
    CloseHandle(part);
    ok(Holds(In("out"), "whole!") && !Exists(In("out.part")),
       "not placed whole");

    Case("a part that may not replace a taken name");
    part = WrittenPart("new", before);
    SetLastError(NoError);
    BOOL moved = MoveFileExA(In("out.part"), In("out"), 0);
    DWORD error = TakeError();
    ok(!moved && error == ERROR_ALREADY_EXISTS, "moved: %d, error %lu", moved,
       (unsigned long)error);
    ok(Mark(part, true), "marked again: error %lu", (unsigned long)TakeError());
    CloseHandle(part);
    ok(Holds(In("out"), "whole!") && !Exists(In("out.part")),
       "the taken name changed, or the part stayed");

    Case("a part that replaces");
    part = WrittenPart("replacing", before);
    ok(MoveFileExA(In("out.part"), In("out"), MOVEFILE_REPLACE_EXISTING),
       "error %lu", (unsigned long)TakeError());
    CloseHandle(part);
    ok(Holds(In("out"), "replacing") && !Exists(In("out.part")),
       "not replaced");

    // The program holds the file it is about to replace for its identity,
    // and lets it go where the rename is refused.
    Case("a part that replaces a file held for its identity");
    HANDLE held = Open(In("out"), 0, ShareAll, OPEN_EXISTING);
    part = WrittenPart("over held", before);
    SetLastError(NoError);
    moved = MoveFileExA(In("out.part"), In("out"), MOVEFILE_REPLACE_EXISTING);
    error = TakeError();
    ok(moved == Expected(StandInReplacesOpenFiles, FALSE, TRUE),
       "moved: %d", moved);
    if (!moved)
        ok(error == ERROR_ACCESS_DENIED, "error %lu", (unsigned long)error);
    CloseHandle(held);
    if (!moved)
        ok(MoveFileExA(In("out.part"), In("out"), MOVEFILE_REPLACE_EXISTING),
           "once let go: error %lu", (unsigned long)TakeError());
    CloseHandle(part);
    ok(Holds(In("out"), "over held") && !Exists(In("out.part")),
       "not replaced");
}

// MoveFileExA to a free and a taken name, with and without
// MOVEFILE_REPLACE_EXISTING; a file held open without FILE_SHARE_DELETE can
// be neither moved nor deleted, and an open file is not replaced by a move;
// DeleteFileA.
CONFORMANCE_GROUP(MovesAndDeletes)
{
    Case("a move to a free name");
    WriteText(In("a"), "a");
    ok(MoveFileExA(In("a"), In("b"), MOVEFILE_WRITE_THROUGH), "error %lu",
       (unsigned long)TakeError());
    ok(!Exists(In("a")) && Holds(In("b"), "a"), "not moved");

    Case("a move to a taken name");
    WriteText(In("c"), "c");
    SetLastError(NoError);
    ok(!MoveFileExA(In("c"), In("b"), 0) &&
           TakeError() == ERROR_ALREADY_EXISTS,
       "replaced without being asked");
    ok(Holds(In("b"), "a") && Holds(In("c"), "c"), "a file changed");

    Case("a move that replaces");
    ok(MoveFileExA(In("c"), In("b"),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH),
       "error %lu", (unsigned long)TakeError());
    ok(!Exists(In("c")) && Holds(In("b"), "c"), "not replaced");

    struct {
        DWORD share;
        bool movable;
    } const holds[] = {{FILE_SHARE_READ | FILE_SHARE_WRITE, false},
                       {ShareAll, true}};
    for (const auto &hold : holds) {
        bool shared = (hold.share & FILE_SHARE_DELETE) != 0;
        Case("the source held %s FILE_SHARE_DELETE",
             shared ? "with" : "without");
        WriteText(In("held"), "held");
        HANDLE file = Open(In("held"), GENERIC_READ, hold.share, OPEN_EXISTING);
        SetLastError(NoError);
        BOOL moved = MoveFileExA(In("held"), In("moved"), 0);
        DWORD error = TakeError();
        ok(moved == hold.movable, "moved: %d", moved);
        if (!hold.movable)
            ok(error == ERROR_SHARING_VIOLATION, "error %lu",
               (unsigned long)error);
        CloseHandle(file);
        DeleteFileA(In("moved"));
        DeleteFileA(In("held"));

        Case("the target held %s FILE_SHARE_DELETE",
             shared ? "with" : "without");
        WriteText(In("target"), "target");
        WriteText(In("source"), "source");
        file = Open(In("target"), GENERIC_READ, hold.share, OPEN_EXISTING);
        SetLastError(NoError);
        moved = MoveFileExA(In("source"), In("target"),
                            MOVEFILE_REPLACE_EXISTING);
        error = TakeError();
        bool replaces =
            hold.movable && Expected(StandInReplacesOpenFiles, false, true);
        ok((moved != FALSE) == replaces, "moved: %d", moved);
        if (!replaces) {
            ok(error == ERROR_ACCESS_DENIED, "error %lu", (unsigned long)error);
            ok(Holds(In("target"), "target"), "the target changed");
        }
        CloseHandle(file);
        DeleteFileA(In("target"));
        DeleteFileA(In("source"));

        Case("DeleteFileA of a file held %s FILE_SHARE_DELETE",
             shared ? "with" : "without");
        WriteText(In("deleted"), "deleted");
        file = Open(In("deleted"), GENERIC_READ, hold.share, OPEN_EXISTING);
        SetLastError(NoError);
        BOOL deleted = DeleteFileA(In("deleted"));
        error = TakeError();
        ok(deleted == hold.movable, "deleted: %d", deleted);
        if (!hold.movable)
            ok(error == ERROR_SHARING_VIOLATION, "error %lu",
               (unsigned long)error);
        CloseHandle(file);
        DeleteFileA(In("deleted"));
        ok(!Exists(In("deleted")), "the file stayed after its close");
    }

    Case("DeleteFileA of a folder");
    MakeFolder(In("folder"));
    SetLastError(NoError);
    ok(!DeleteFileA(In("folder")) && TakeError() == ERROR_ACCESS_DENIED,
       "a folder deleted as a file");
}

// FindFirstFileA on a plain name and on wildcards: '*' takes any run, '?'
// any one character, a pattern ending in ".*" also names without a dot, and
// wildcards count in the last part only. In a folder that is not a drive's
// root "." and ".." come first. Which of several other matches comes first
// is not written down, so each pattern here matches one name.
CONFORMANCE_GROUP(Search)
{
    WriteText(In("alpha.txt"), "12345");
    WriteText(In("beta.txt"), "");
    WriteText(In("noext"), "n");
    MakeFolder(In("sub"));
    char inner[4 * MAX_PATH];
    snprintf(inner, sizeof inner, "%s%cinner.bin", In("sub"), Separator);
    WriteText(inner, "inner");
    struct {
        const char *name; // '|' stands for the separator
        const char *found; // NULL: nothing
        DWORD error;
        DWORD attributes;
        DWORD size;
    } const cases[] = {
        {"alpha.txt", "alpha.txt", 0, FILE_ATTRIBUTE_ARCHIVE, 5},
        {"sub", "sub", 0, FILE_ATTRIBUTE_DIRECTORY, 0},
        {"sub|inner.bin", "inner.bin", 0, FILE_ATTRIBUTE_ARCHIVE, 5},
        {"*", ".", 0, FILE_ATTRIBUTE_DIRECTORY, 0},
        {"?", ".", 0, FILE_ATTRIBUTE_DIRECTORY, 0},
        {"b*", "beta.txt", 0, FILE_ATTRIBUTE_ARCHIVE, 0},
        {"?eta.txt", "beta.txt", 0, FILE_ATTRIBUTE_ARCHIVE, 0},
        {"n*.*", "noext", 0, FILE_ATTRIBUTE_ARCHIVE, 1},
        {"s?b", "sub", 0, FILE_ATTRIBUTE_DIRECTORY, 0},
        {"sub|i*", "inner.bin", 0, FILE_ATTRIBUTE_ARCHIVE, 5},
        {"*.zip", NULL, ERROR_FILE_NOT_FOUND, 0, 0},
        {"[ab]*", NULL, ERROR_FILE_NOT_FOUND, 0, 0},
        {"alpha.tx", NULL, ERROR_FILE_NOT_FOUND, 0, 0},
        {"missing.txt", NULL, ERROR_FILE_NOT_FOUND, 0, 0},
        {"s*|inner.bin", NULL, ERROR_INVALID_NAME, 0, 0},
        {"missing|*", NULL, ERROR_PATH_NOT_FOUND, 0, 0},
        {"missing|inner.bin", NULL, ERROR_PATH_NOT_FOUND, 0, 0},
    };
    for (const auto &c : cases) {
        char name[64];
        snprintf(name, sizeof name, "%s", c.name);
        for (char *p = name; *p != '\0'; ++p)
            if (*p == '|')
                *p = Separator;
        Case("FindFirstFileA %s", name);
        WIN32_FIND_DATAA found;
        memset(&found, 0xCC, sizeof found);
        SetLastError(NoError);
        HANDLE search = FindFirstFileA(In(name), &found);
        DWORD error = TakeError();
        if (c.found == NULL) {
            ok(search == INVALID_HANDLE_VALUE && error == c.error,
               "error %lu", (unsigned long)error);
            continue;
        }
        if (!ok(search != INVALID_HANDLE_VALUE && search != NULL,
                "error %lu", (unsigned long)error))
            continue;
        ok(strcmp(found.cFileName, c.found) == 0, "found %s, not %s",
           found.cFileName, c.found);
        ok(found.dwFileAttributes == c.attributes, "attributes %lx",
           (unsigned long)found.dwFileAttributes);
        if (c.attributes != FILE_ATTRIBUTE_DIRECTORY)
            ok(found.nFileSizeLow == c.size && found.nFileSizeHigh == 0,
               "size %lu", (unsigned long)found.nFileSizeLow);
        ok(FindClose(search), "FindClose: error %lu",
           (unsigned long)TakeError());
    }
}

// GetFullPathNameA joins a relative name to the current folder and takes
// "." and ".." out; it asks nothing of the file itself.
CONFORMANCE_GROUP(FullPaths)
{
    char here[MAX_PATH];
    DWORD length = GetFullPathNameA(".", sizeof here, here, NULL);
    ok(length > 0 && length < sizeof here, "the current folder: %lu",
       (unsigned long)length);
    const char s = Separator;
    char name[64], expected[2 * MAX_PATH], full[MAX_PATH];
    struct {
        const char *name;  // '|' stands for the separator
        const char *after; // what follows the current folder
        const char *leaf;
    } const cases[] = {
        {"file.txt", "|file.txt", "file.txt"},
        {"a|.|b|..|c.txt", "|a|c.txt", "c.txt"},
        {"a|b|..|..|d", "|d", "d"},
        {"a||b", "|a|b", "b"},
    };
    for (const auto &c : cases) {
        snprintf(name, sizeof name, "%s", c.name);
        for (char *p = name; *p != '\0'; ++p)
            if (*p == '|')
                *p = s;
        Case("GetFullPathNameA %s", name);
        // The current folder may be a drive's root, which ends in a separator.
        size_t base = strlen(here);
        if (base > 0 && here[base - 1] == s)
            --base;
        snprintf(expected, sizeof expected, "%.*s%s", (int)base, here, c.after);
        for (char *p = expected + base; *p != '\0'; ++p)
            if (*p == '|')
                *p = s;
        char *leaf = NULL;
        length = GetFullPathNameA(name, sizeof full, full, &leaf);
        ok(length == strlen(expected) && strcmp(full, expected) == 0,
           "%s, not %s", full, expected);
        ok(leaf != NULL && strcmp(leaf, c.leaf) == 0, "the leaf %s",
           leaf != NULL ? leaf : "(none)");
    }
    Case("a buffer too small");
    length = GetFullPathNameA("file.txt", 4, full, NULL);
    ok(length == strlen(here) + (here[strlen(here) - 1] == s ? 0 : 1) + 9,
       "the size needed: %lu", (unsigned long)length);
}

// The module's own handle and file name, cut to a small buffer.
CONFORMANCE_GROUP(ModuleName)
{
    Case("GetModuleHandleA(NULL)");
    HMODULE module = GetModuleHandleA(NULL);
    ok(module != NULL, "no handle");

    Case("GetModuleFileNameA");
    char name[MAX_PATH];
    DWORD length = GetModuleFileNameA(module, name, sizeof name);
    ok(length > 0 && length == strlen(name), "length %lu",
       (unsigned long)length);
    const char *leaf = strrchr(name, Separator);
    ok(leaf != NULL && strncmp(leaf + 1, "conformance_", 12) == 0,
       "the name %s", name);
    ok(Exists(name), "no file %s", name);
    DWORD fullLength = GetFullPathNameA(name, sizeof name, name, NULL);
    ok(fullLength == length, "not a full path: %s", name);

    // A buffer one byte too short, or shorter, gets the name cut to fit
    // with its size returned; one byte more fits it whole.
    const int spares[] = {1, 0, -5};
    for (int spare : spares) {
        Case("GetModuleFileNameA into the name's length %+d", spare);
        char cut[MAX_PATH + 1];
        memset(cut, '#', sizeof cut);
        DWORD size = (DWORD)((int)length + spare);
        SetLastError(NoError);
        DWORD result = GetModuleFileNameA(NULL, cut, size);
        DWORD error = TakeError();
        ok(cut[size] == '#', "wrote past the buffer");
        if (spare > 0) {
            ok(result == length && strcmp(cut, name) == 0, "%lu",
               (unsigned long)result);
            continue;
        }
        ok(result == size && error == ERROR_INSUFFICIENT_BUFFER,
           "length %lu, error %lu", (unsigned long)result,
           (unsigned long)error);
        ok(strncmp(cut, name, size - 1) == 0, "not the name's start");
        ok((cut[size - 1] == '\0') ==
               Expected(WineLeavesACutModuleNameOpen, true, false),
           "the cut name ends: %d", cut[size - 1] == '\0');
    }
}
