// kernel32: opening files (dispositions, share modes, missing folders),
// reading and writing at the file pointer and at an OVERLAPPED's offset,
// the file pointer, the end of file, sizes, attributes, change times and
// a file's identity.
#include "conformance.h"
#include "known_differences.h"
#include "side.h"

namespace {

const DWORD ReadWrite = GENERIC_READ | GENERIC_WRITE;
// For handles that must not stand in another's way: any refusal then comes from something other
// than this share mode.
const DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
const DWORD Unchanged = 0xFFFFFFFF; // an error that is not asked for

// No template and plain attributes; the one case about templates calls CreateFileA itself.
HANDLE Open(const char *path, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileA(path, access, share, NULL, disposition,
                       FILE_ATTRIBUTE_NORMAL, NULL);
}

// Where the file pointer is, told by what a read at it finds: the bytes
// from there to the end. The pointer is put back where it was.
DWORD PointerOf(HANDLE file)
{
    // Counts the bytes from the pointer to the end and takes them from the size: 14 bytes with 9
    // left means the pointer is at 5. It needs a handle with GENERIC_READ, a pointer no further
    // than the end, and a file below 2 GiB, because the high part of the size is not asked for and
    // the position goes back as a LONG.
    char rest[64];
    DWORD left = 0, read = 0;
    while (ReadFile(file, rest, sizeof rest, &read, NULL) && read > 0)
        left += read;
    DWORD pointer = GetFileSize(file, NULL) - left;
    SetFilePointer(file, (LONG)pointer, NULL, FILE_BEGIN);
    return pointer;
}

} // namespace

// Each disposition on an existing and on a missing name (the stand-in has
// the program's two only). The last error is documented for CREATE_ALWAYS
// and OPEN_ALWAYS on success, and for every failure.
CONFORMANCE_GROUP(CreateFileDispositions)
{
    // existed says whether the name is taken beforehand, opens and error what the call gives,
    // after what the file holds in the end. An empty text there is a file of no bytes, while
    // "<missing>" is ReadText's answer for no file. CREATE_ALWAYS on a taken name, for example,
    // opens it, still reports ERROR_ALREADY_EXISTS and leaves nothing of "old".
    struct {
        DWORD disposition;
        bool existed;
        bool opens;
        DWORD error;
        const char *after;
    } const cases[] = {
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_NEW, false, true, Unchanged, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_EXISTING, true, true, Unchanged, "old"},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, true, true, Unchanged, ""},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
    };
    int n = 0;
    for (const auto &c : cases) {
        Case("disposition %lu on a %s name", (unsigned long)c.disposition,
             c.existed ? "taken" : "free");
        // Each row has a name of its own, so a name that should be free is not one an earlier row
        // has created.
        char name[32];
        snprintf(name, sizeof name, "file%d", n++);
        const char *path = In(name);
        if (c.existed)
            WriteText(path, "old");
        // The rows that expect ERROR_SUCCESS need this: a call that succeeds without clearing the
        // last error would leave NoError and be caught.
        SetLastError(NoError);
        HANDLE file = Open(path, ReadWrite, 0, c.disposition);
        DWORD error = TakeError();
        bool refused = c.disposition != CREATE_NEW &&
                       c.disposition != OPEN_EXISTING &&
                       Expected(StandInOpensTwoWays, false, true);
        ok((file != INVALID_HANDLE_VALUE) == (c.opens && !refused),
           "opened: %d", file != INVALID_HANDLE_VALUE);
        DWORD expected = refused ? (DWORD)ERROR_INVALID_PARAMETER : c.error;
        if (expected != Unchanged)
            ok(error == expected, "error %lu, not %lu", (unsigned long)error,
               (unsigned long)expected);
        // The handle shares nothing, so it has to be closed before ReadText opens the file;
        // otherwise that open would fail and the file would look missing.
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        char text[16];
        const char *after =
            refused ? (c.existed ? "old" : "<missing>") : c.after;
        ok(strcmp(ReadText(path, text, sizeof text), after) == 0,
           "the file holds '%s', not '%s'", text, after);
    }

    Case("a folder opened as a file");
    // CreateFileA opens a folder only when FILE_FLAG_BACKUP_SEMANTICS is given; without it the
    // answer is ERROR_ACCESS_DENIED, not that the name is missing.
    HANDLE file = Open(Folder(), GENERIC_READ, ShareAll, OPEN_EXISTING);
    DWORD error = TakeError();
    ok(file == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED,
       "error %lu", (unsigned long)error);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

// A second open of a file that one handle holds: each share mode must allow
// the other's access, DELETE among them; an open for no access at all takes
// no part.
CONFORMANCE_GROUP(ShareModes)
{
    // D is the access a handle asks for, SD the leave it gives other handles to ask for the same.
    const DWORD R = GENERIC_READ, W = GENERIC_WRITE, D = DELETE;
    const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE,
                SD = FILE_SHARE_DELETE;
    // The rule works both ways: the second access must be within the first share, and the first
    // access within the second share. In {W, SR | SW, R, SR} the first handle allows reading, but
    // the second does not allow the writing already going on, so it is refused. {R | W, 0, 0, 0}
    // opens because no access is asked for.
    struct {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool opens;
    } const cases[] = {
        {R, SR, R, SR, true},
        {R, SR, W, SR | SW, false},
        {R, SR | SW, R, SR, true},
        {W, SR | SW, R, SR, false},
        {R | W, 0, R, SR | SW, false},
        {R | W, 0, 0, 0, true},
        {R, SR | SW, D, SR | SW | SD, false},
        {R, SR | SW | SD, D, SR | SW | SD, true},
        {D, SR | SW | SD, R, SR | SW, false},
        {D, SR | SW | SD, R, SR | SW | SD, true},
        {R | D, SR | SD, D, SR | SD, true},
        {D, SR | SW, D, SR | SW | SD, false},
    };
    WriteText(In("shared"), "shared");
    int n = 0;
    for (const auto &c : cases) {
        Case("case %d: %lx/%lx then %lx/%lx", n++, (unsigned long)c.firstAccess,
             (unsigned long)c.firstShare, (unsigned long)c.secondAccess,
             (unsigned long)c.secondShare);
        HANDLE first =
            Open(In("shared"), c.firstAccess, c.firstShare, OPEN_EXISTING);
        if (!ok(first != INVALID_HANDLE_VALUE, "first open: error %lu",
                (unsigned long)TakeError()))
            continue;
        HANDLE second =
            Open(In("shared"), c.secondAccess, c.secondShare, OPEN_EXISTING);
        DWORD error = TakeError();
        ok((second != INVALID_HANDLE_VALUE) == c.opens, "second opened: %d",
           second != INVALID_HANDLE_VALUE);
        if (!c.opens)
            ok(error == ERROR_SHARING_VIOLATION, "error %lu",
               (unsigned long)error);
        if (second != INVALID_HANDLE_VALUE)
            CloseHandle(second);
        // Both handles have to be gone before the next row, as every row opens the same file and a
        // handle left over would take part in its check.
        CloseHandle(first);
    }
}

// A name whose folder is missing is ERROR_PATH_NOT_FOUND for every call
// that takes a name; a missing name in a folder that exists is
// ERROR_FILE_NOT_FOUND.
CONFORMANCE_GROUP(MissingNames)
{
    // In() reuses its buffers after 16 calls and the loop makes more calls of its own, so the lost
    // names are copied here. No folder called no-folder is ever made, which leaves lostFile
    // without a parent.
    char lost[4 * MAX_PATH], lostFile[5 * MAX_PATH];
    snprintf(lost, sizeof lost, "%s", In("no-folder"));
    snprintf(lostFile, sizeof lostFile, "%s%cfile", lost, Separator);
    WriteText(In("here"), "here");
    // The first round has no folder and expects ERROR_PATH_NOT_FOUND; the second has the folder
    // but not the file and expects ERROR_FILE_NOT_FOUND.
    for (int inFolder = 0; inFolder < 2; ++inFolder) {
        const char *name = inFolder ? In("not-here") : lostFile;
        DWORD expected = inFolder ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        const char *where = inFolder ? "a missing file" : "a missing folder";

        Case("CreateFileA OPEN_EXISTING, %s", where);
        HANDLE file = Open(name, GENERIC_READ, ShareAll, OPEN_EXISTING);
        DWORD error = TakeError();
        ok(file == INVALID_HANDLE_VALUE && error == expected, "error %lu",
           (unsigned long)error);
        // Left out when the folder exists: there CREATE_NEW would make the file, and the calls
        // after it would no longer meet a missing name.
        if (!inFolder) {
            Case("CreateFileA CREATE_NEW, %s", where);
            file = Open(name, GENERIC_WRITE, 0, CREATE_NEW);
            error = TakeError();
            ok(file == INVALID_HANDLE_VALUE && error == ERROR_PATH_NOT_FOUND,
               "error %lu", (unsigned long)error);
        }

        Case("DeleteFileA, %s", where);
        // A success is turned into ERROR_SUCCESS, so the one comparison below catches both a call
        // that should have failed and one that failed with the wrong error.
        error = DeleteFileA(name) ? ERROR_SUCCESS : TakeError();
        ok(error == expected, "error %lu", (unsigned long)error);

        Case("MoveFileExA from %s", where);
        // The target lies in a folder that exists, so the error can only come from the source's
        // name.
        error = MoveFileExA(name, In("moved"), MOVEFILE_REPLACE_EXISTING)
                    ? ERROR_SUCCESS
                    : TakeError();
        ok(error == expected, "error %lu", (unsigned long)error);

        Case("FindFirstFileA, %s", where);
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(name, &found);
        error = TakeError();
        ok(search == INVALID_HANDLE_VALUE && error == expected, "error %lu",
           (unsigned long)error);
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
    }
    Case("MoveFileExA into a missing folder");
    // The other way round: the source exists and the target's folder does not. Flags of 0 ask for
    // a plain rename.
    DWORD error = MoveFileExA(In("here"), lostFile, 0) ? ERROR_SUCCESS
                                                        : TakeError();
    ok(error == ERROR_PATH_NOT_FOUND, "error %lu", (unsigned long)error);
    ok(Exists(In("here")), "the file left its name");
}

// Reads and writes at the file pointer and at an OVERLAPPED's offset on a
// synchronous handle: the pointer ends after the bytes moved either way;
// reading at the end is an empty success at the pointer and ERROR_HANDLE_EOF
// at an offset.
CONFORMANCE_GROUP(Transfers)
{
    // The steps below build on each other through this one handle: the file is 10 bytes long, then
    // 14, and is only read after that. The handle needs reading as well as writing because
    // PointerOf reads.
    HANDLE file = Open(In("data"), ReadWrite, 0, CREATE_NEW);
    if (!ok(file != INVALID_HANDLE_VALUE, "open: %lu",
            (unsigned long)TakeError()))
        return;
    DWORD done = 0;

    Case("a write at the pointer");
    ok(WriteFile(file, "0123456789", 10, &done, NULL) && done == 10,
       "wrote %lu", (unsigned long)done);
    // PointerOf puts the pointer back, so asking a second time for the message gives the same
    // number.
    ok(PointerOf(file) == 10, "pointer %lu", (unsigned long)PointerOf(file));

    Case("a write at an offset past the end");
    OVERLAPPED at;
    memset(&at, 0, sizeof at);
    // Two bytes at 12 leave a gap at 10 and 11 and end at 14. The pointer follows to 14 although
    // the write did not start from it.
    at.Offset = 12;
    ok(WriteFile(file, "AB", 2, &done, &at) && done == 2, "wrote %lu",
       (unsigned long)done);
    ok(PointerOf(file) == 14, "pointer %lu", (unsigned long)PointerOf(file));
    ok(GetFileSize(file, NULL) == 14, "size %lu",
       (unsigned long)GetFileSize(file, NULL));

    Case("a read at an offset");
    char bytes[32];
    memset(&at, 0, sizeof at);
    // Six bytes from 8 are "89", the two bytes of the gap, which read as zero, and "AB". They end
    // at 14, where the pointer must be again.
    at.Offset = 8;
    ok(ReadFile(file, bytes, 6, &done, &at) && done == 6 &&
           memcmp(bytes, "89\0\0AB", 6) == 0,
       "read %lu", (unsigned long)done);
    ok(PointerOf(file) == 14, "pointer %lu", (unsigned long)PointerOf(file));

    Case("a read at an offset that ends early");
    // Only three bytes lie between 11 and the end at 14, so asking for ten succeeds with three.
    at.Offset = 11;
    ok(ReadFile(file, bytes, 10, &done, &at) && done == 3, "read %lu",
       (unsigned long)done);
    ok(PointerOf(file) == 14, "pointer %lu", (unsigned long)PointerOf(file));

    Case("a read at an offset at the end");
    // The offset equals the size, so nothing is left to read and the call fails. The next case
    // reads at the same place through the pointer and succeeds with 0 bytes; code that reads to
    // the end has to know which of the two it will get.
    at.Offset = 14;
    SetLastError(NoError);
    BOOL read = ReadFile(file, bytes, 4, &done, &at);
    DWORD error = TakeError();
    ok(!read && done == 0 && error == ERROR_HANDLE_EOF,
       "read %d, %lu bytes, error %lu", read, (unsigned long)done,
       (unsigned long)error);

    Case("a read at the pointer at the end");
    ok(ReadFile(file, bytes, 4, &done, NULL) && done == 0, "read %lu",
       (unsigned long)done);

    Case("a read at the pointer");
    // Three bytes from 2 are "234" and leave the pointer at 5.
    SetFilePointer(file, 2, NULL, FILE_BEGIN);
    ok(ReadFile(file, bytes, 3, &done, NULL) && done == 3 &&
           memcmp(bytes, "234", 3) == 0,
       "read %lu", (unsigned long)done);
    ok(PointerOf(file) == 5, "pointer %lu", (unsigned long)PointerOf(file));

    Case("a read from a handle without GENERIC_READ");
    // The file is empty, and there a permitted read at the pointer would succeed with no bytes, so
    // the failure can only come from the missing right.
    HANDLE writer = Open(In("write-only"), GENERIC_WRITE, 0, CREATE_NEW);
    SetLastError(NoError);
    read = ReadFile(writer, bytes, 4, &done, NULL);
    error = TakeError();
    ok(!read && error == ERROR_ACCESS_DENIED, "error %lu",
       (unsigned long)error);
    CloseHandle(writer);

    Case("a write to a handle without GENERIC_WRITE");
    // The first handle is still open and shares nothing, so even an open that shares everything is
    // refused. Once that handle is closed the same open works, and it serves the write test.
    HANDLE reader = Open(In("data"), GENERIC_READ, ShareAll, OPEN_EXISTING);
    ok(reader == INVALID_HANDLE_VALUE,
       "opened beside a handle that shares nothing");
    CloseHandle(file);
    reader = Open(In("data"), GENERIC_READ, ShareAll, OPEN_EXISTING);
    SetLastError(NoError);
    BOOL wrote = WriteFile(reader, "x", 1, &done, NULL);
    error = TakeError();
    ok(!wrote && error == ERROR_ACCESS_DENIED, "error %lu",
       (unsigned long)error);
    CloseHandle(reader);

    Case("a closed handle");
    SetLastError(NoError);
    // reader was closed just above and still holds its old number; an open in between could bring
    // that number back into use.
    ok(!CloseHandle(reader) && TakeError() == ERROR_INVALID_HANDLE,
       "closed twice");
}

// The file pointer, moved from the file's start as the program moves it,
// and the end of file: a negative position refused, a high part for
// positions past 4 GiB, and SetEndOfFile cutting or growing the file at the
// pointer.
CONFORMANCE_GROUP(PointerAndEnd)
{
    // One handle serves all the cases, and each starts from the size the last one left: 10 bytes,
    // then 20, then 4, then 65536.
    HANDLE file = Open(In("data"), ReadWrite, 0, CREATE_NEW);
    DWORD done = 0;
    WriteFile(file, "0123456789", 10, &done, NULL);

    Case("SetFilePointer to 3");
    SetLastError(NoError);
    ok(SetFilePointer(file, 3, NULL, FILE_BEGIN) == 3, "error %lu",
       (unsigned long)TakeError());
    ok(PointerOf(file) == 3, "pointer %lu", (unsigned long)PointerOf(file));

    Case("SetFilePointer before the start");
    SetLastError(NoError);
    // Without a high part the distance is a signed 32-bit number, so this means 40 before the
    // start and not a place just below 4 GiB.
    DWORD position = SetFilePointer(file, -40, NULL, FILE_BEGIN);
    DWORD error = TakeError();
    ok(position == INVALID_SET_FILE_POINTER && error == ERROR_NEGATIVE_SEEK,
       "position %lu, error %lu", (unsigned long)position,
       (unsigned long)error);
    ok(PointerOf(file) == 3, "a refused move moved the pointer to %lu",
       (unsigned long)PointerOf(file));

    Case("the other origins");
    position = SetFilePointer(file, 0, NULL, FILE_END);
    error = TakeError();
    ok(position == Expected(StandInMovesFromTheStartOnly, (DWORD)10,
                            INVALID_SET_FILE_POINTER),
       "position %lu", (unsigned long)position);
    if (OnStandIn())
        ok(error == ERROR_INVALID_PARAMETER, "error %lu",
           (unsigned long)error);

    Case("a position past 4 GiB with a high part");
    // High part 1 and low part 16 make 4294967296 + 16 = 4294967312. The call reads the high part
    // and writes the new one back, so it must still be 1 afterwards.
    LONG high = 1;
    DWORD low = SetFilePointer(file, 16, &high, FILE_BEGIN);
    ok(low == 16 && high == 1, "low %lu high %ld", (unsigned long)low,
       (long)high);
    // Moving the pointer past the end does not grow the file; only a write or SetEndOfFile does,
    // so the size is still 10 here.
    SetFilePointer(file, 0, NULL, FILE_BEGIN);

    Case("SetEndOfFile grows the file to the pointer");
    SetFilePointer(file, 20, NULL, FILE_BEGIN);
    ok(SetEndOfFile(file), "error %lu", (unsigned long)TakeError());
    // Starts at 7 so that the 0 expected below must have been written by the call.
    DWORD sizeHigh = 7;
    ok(GetFileSize(file, &sizeHigh) == 20 && sizeHigh == 0, "size %lu",
       (unsigned long)GetFileSize(file, NULL));
    char bytes[32];
    // Twelve bytes from 8 reach the new end at 20: "89" from the old ten, then ten bytes that
    // nobody wrote and that must read as zero.
    SetFilePointer(file, 8, NULL, FILE_BEGIN);
    ok(ReadFile(file, bytes, 12, &done, NULL) && done == 12 &&
           memcmp(bytes, "89\0\0\0\0\0\0\0\0\0\0", 12) == 0,
       "the grown part reads %lu bytes", (unsigned long)done);

    Case("SetEndOfFile cuts the file at the pointer");
    // The cut leaves the pointer where it was, which is now the end of the file.
    SetFilePointer(file, 4, NULL, FILE_BEGIN);
    ok(SetEndOfFile(file), "error %lu", (unsigned long)TakeError());
    ok(GetFileSize(file, NULL) == 4, "size %lu",
       (unsigned long)GetFileSize(file, NULL));
    ok(PointerOf(file) == 4, "pointer %lu", (unsigned long)PointerOf(file));

    // The program asks, and starts from an empty file where it is refused.
    Case("SetFileValidData without the volume right");
    // The file is grown first because the valid length may not go past its end.
    SetFilePointer(file, 65536, NULL, FILE_BEGIN);
    SetEndOfFile(file);
    SetLastError(NoError);
    BOOL valid = SetFileValidData(file, 65536);
    error = TakeError();
    ok(valid == Expected(WineMakesDataValid,
                         Expected(StandInMakesDataValid, FALSE, TRUE), TRUE),
       "valid: %d", valid);
    if (!valid)
        ok(error == ERROR_PRIVILEGE_NOT_HELD, "error %lu",
           (unsigned long)error);
    ok(GetFileSize(file, NULL) == 65536, "size %lu",
       (unsigned long)GetFileSize(file, NULL));
    CloseHandle(file);
}

// FILE_BASIC_INFO through a handle: a new file is an archive with its
// times, the read-only attribute refuses every other writer and is taken
// back through the same handle, times of zero are left as they are; a
// template file gives a new file its attributes.
CONFORMANCE_GROUP(AttributesAndTimes)
{
    // Shares everything, so a writer refused further down is refused by the read-only attribute
    // and not by this handle's share mode.
    HANDLE file = Open(In("file"), ReadWrite, ShareAll, CREATE_NEW);
    FILE_BASIC_INFO basic;
    Case("a new file");
    ok(GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic),
       "error %lu", (unsigned long)TakeError());
    ok(basic.FileAttributes == FILE_ATTRIBUTE_ARCHIVE, "attributes %lx",
       (unsigned long)basic.FileAttributes);
    ok(basic.LastWriteTime.QuadPart != 0 && basic.ChangeTime.QuadPart != 0,
       "no write or change time");

    // The attribute is set in the first round and cleared in the second, both through one handle.
    // Access is checked when a file is opened, so a handle from before the change can still write
    // and can take the attribute back.
    for (int readOnly = 1; readOnly >= 0; --readOnly) {
        Case("read-only %s through the handle", readOnly ? "set" : "cleared");
        // basic still holds the times read above, or those set in the last round; zeroed, they are
        // left out and only the attributes are set.
        basic.CreationTime.QuadPart = 0;
        basic.LastAccessTime.QuadPart = 0;
        basic.LastWriteTime.QuadPart = 0;
        basic.ChangeTime.QuadPart = 0;
        basic.FileAttributes =
            FILE_ATTRIBUTE_ARCHIVE | (readOnly ? FILE_ATTRIBUTE_READONLY : 0);
        ok(SetFileInformationByHandle(file, FileBasicInfo, &basic,
                                      sizeof basic),
           "error %lu", (unsigned long)TakeError());
        FILE_BASIC_INFO now;
        ok(GetFileInformationByHandleEx(file, FileBasicInfo, &now,
                                        sizeof now) &&
               now.FileAttributes == basic.FileAttributes,
           "attributes %lx", (unsigned long)now.FileAttributes);
        HANDLE writer =
            Open(In("file"), GENERIC_WRITE, ShareAll, OPEN_EXISTING);
        DWORD error = TakeError();
        // Another writer is turned away only in the round that sets the attribute, and not where
        // Wine run as root writes to such files all the same.
        bool refused =
            readOnly && !Expected(WineAsRootWritesReadOnly, false, true);
        ok((writer == INVALID_HANDLE_VALUE) == refused,
           "another writer opened: %d", writer != INVALID_HANDLE_VALUE);
        if (refused)
            ok(error == ERROR_ACCESS_DENIED, "error %lu", (unsigned long)error);
        if (writer != INVALID_HANDLE_VALUE)
            CloseHandle(writer);
        DWORD done = 0;
        ok(WriteFile(file, "x", 1, &done, NULL) && done == 1,
           "the handle's own write: error %lu", (unsigned long)TakeError());
    }

    Case("a template's read-only attribute");
    // The times in basic are still zero from the loop, so this changes the attributes alone.
    basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
    SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
    HANDLE model = Open(In("file"), GENERIC_READ, ShareAll, OPEN_EXISTING);
    // The template's attributes take the place of FILE_ATTRIBUTE_NORMAL, so the new file is
    // read-only from the start, yet the handle that made it may write. Where Wine ignores the
    // template the attribute is expected to be missing.
    HANDLE copy = CreateFileA(In("copy"), ReadWrite, 0, NULL, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, model);
    ok(copy != INVALID_HANDLE_VALUE, "error %lu", (unsigned long)TakeError());
    // Emptied so that a failed query does not print the read-only attribute left from the call
    // above.
    memset(&basic, 0, sizeof basic);
    ok(GetFileInformationByHandleEx(copy, FileBasicInfo, &basic,
                                    sizeof basic) &&
           ((basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) ==
               Expected(WineIgnoresTemplates, true, false),
       "attributes %lx, error %lu", (unsigned long)basic.FileAttributes,
       (unsigned long)TakeError());
    DWORD done = 0;
    ok(WriteFile(copy, "x", 1, &done, NULL) && done == 1,
       "the new file's own handle cannot write: error %lu",
       (unsigned long)TakeError());
    // DeleteFileA refuses a read-only file on Windows, so the attribute is taken off both files
    // before the run's folder is cleared away.
    basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    SetFileInformationByHandle(copy, FileBasicInfo, &basic, sizeof basic);
    SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
    CloseHandle(copy);
    CloseHandle(model);
    CloseHandle(file);
}

namespace {

// Gives -1 when the query fails. The first check in the group below asks for a time above 0, so a
// failure there cannot pass as a time.
LONGLONG ChangeTimeOf(HANDLE file)
{
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic,
                                      sizeof basic))
        return -1;
    return basic.ChangeTime.QuadPart;
}

// Long enough for any clock a file system stamps its times with to move.
const DWORD ClockStep = 100;

} // namespace

// The change time, which tells that a file changed in its bytes, its
// attributes or its name, seen through a handle kept open meanwhile: a
// read leaves it; a write through another handle, an attribute's change
// and a rename move it; a last write time set back through the handle is
// a change too, and leaves it no earlier.
CONFORMANCE_GROUP(ChangeTimes)
{
    WriteText(In("file"), "before");
    // Changes are made through writer and looked for through watcher. Both share deletion too,
    // because the file is renamed while they are open.
    HANDLE watcher = Open(In("file"), GENERIC_READ, ShareAll, OPEN_EXISTING);
    HANDLE writer = Open(In("file"), ReadWrite, ShareAll, OPEN_EXISTING);
    if (!ok(watcher != INVALID_HANDLE_VALUE && writer != INVALID_HANDLE_VALUE,
            "open: error %lu", (unsigned long)TakeError()))
        return;
    LONGLONG before = ChangeTimeOf(watcher);
    ok(before > 0 && before == ChangeTimeOf(writer), "%lld, %lld",
       (long long)before, (long long)ChangeTimeOf(writer));

    Case("a read");
    // Without a pause a change could be stamped with the same time as the step before: a read that
    // moved the time would go unseen, and the later steps would fail on equal times.
    Pause(ClockStep);
    char bytes[16];
    DWORD done = 0;
    ReadFile(watcher, bytes, sizeof bytes, &done, NULL);
    ok(ChangeTimeOf(watcher) == before, "moved by a read");

    Case("a write through another handle");
    Pause(ClockStep);
    ok(WriteFile(writer, "after", 5, &done, NULL) && done == 5, "error %lu",
       (unsigned long)TakeError());
    // Each step's time becomes the base for the next, so a change is measured against the one just
    // before it and not against the start.
    LONGLONG written = ChangeTimeOf(watcher);
    ok(written > before, "%lld, not after %lld", (long long)written,
       (long long)before);

    Case("the read-only attribute set");
    Pause(ClockStep);
    FILE_BASIC_INFO basic;
    memset(&basic, 0, sizeof basic);
    // The times are zero and stay as they are, so a later change time comes from the attribute
    // alone. writer was opened before the file became read-only and keeps its access.
    basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
    ok(SetFileInformationByHandle(writer, FileBasicInfo, &basic,
                                  sizeof basic),
       "error %lu", (unsigned long)TakeError());
    LONGLONG attributed = ChangeTimeOf(watcher);
    ok(attributed > written, "%lld, not after %lld", (long long)attributed,
       (long long)written);
    basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    SetFileInformationByHandle(writer, FileBasicInfo, &basic, sizeof basic);

    Case("a rename");
    // Clearing the attribute was a change as well, so the base for the rename is read afresh.
    LONGLONG cleared = ChangeTimeOf(watcher);
    Pause(ClockStep);
    ok(MoveFileExA(In("file"), In("renamed"), 0), "error %lu",
       (unsigned long)TakeError());
    // The handle follows the file and not its name, so it still answers after the name it was
    // opened by is gone.
    LONGLONG renamed = ChangeTimeOf(watcher);
    ok(renamed > cleared, "%lld, not after %lld", (long long)renamed,
       (long long)cleared);

    Case("the last write time set back");
    Pause(ClockStep);
    FILE_BASIC_INFO times;
    GetFileInformationByHandleEx(writer, FileBasicInfo, &times, sizeof times);
    // File times count steps of 100 nanoseconds, ten million to the second: 24 * 60 * 60 *
    // 10000000 = 864000000000.
    const LONGLONG Day = 864000000000ll;
    LONGLONG setBack = times.LastWriteTime.QuadPart - Day;
    // Only the last write time is filled in; the fields left at zero are not changed.
    memset(&basic, 0, sizeof basic);
    basic.LastWriteTime.QuadPart = setBack;
    SetLastError(NoError);
    BOOL set =
        SetFileInformationByHandle(writer, FileBasicInfo, &basic, sizeof basic);
    DWORD error = TakeError();
    ok(set == Expected(StandInSetsNoTimes, TRUE, FALSE), "set: %d", set);
    if (!set)
        ok(error == ERROR_INVALID_PARAMETER, "error %lu",
           (unsigned long)error);
    GetFileInformationByHandleEx(watcher, FileBasicInfo, &times, sizeof times);
    // Covers both outcomes: after a success the time must be the one set, after a refusal it must
    // not be.
    ok((times.LastWriteTime.QuadPart == setBack) == (set != FALSE),
       "the last write time is %lld", (long long)times.LastWriteTime.QuadPart);
    // Equal is allowed because a refused call changes nothing. Where the call worked, this shows
    // that setting the write time back a day does not take the change time back with it.
    ok(times.ChangeTime.QuadPart >= renamed, "set back to %lld, from %lld",
       (long long)times.ChangeTime.QuadPart, (long long)renamed);
    CloseHandle(writer);
    CloseHandle(watcher);
}

// Which file a handle has open: its volume's serial and its index there,
// the same through every handle of it, one opened for no access too, and
// kept through a rename; another file's differ, also one that took its
// name.
CONFORMANCE_GROUP(FileIdentity)
{
    WriteText(In("one"), "one");
    WriteText(In("other"), "other");
    HANDLE one = Open(In("one"), GENERIC_READ, ShareAll, OPEN_EXISTING);
    // An access of 0 asks for neither reading nor writing, and that is enough to query which file
    // it is.
    HANDLE bare = Open(In("one"), 0, ShareAll, OPEN_EXISTING);
    HANDLE other = Open(In("other"), GENERIC_READ, ShareAll, OPEN_EXISTING);
    BY_HANDLE_FILE_INFORMATION first, second;
    // same tells whether the handle's index must equal that of one; the volume has to match in
    // every row.
    struct {
        const char *what;
        HANDLE handle;
        bool same;
    } const cases[] = {
        {"a handle for no access", bare, true},
        {"another file", other, false},
    };
    ok(GetFileInformationByHandle(one, &first), "error %lu",
       (unsigned long)TakeError());
    for (const auto &c : cases) {
        Case("%s", c.what);
        if (!ok(GetFileInformationByHandle(c.handle, &second), "error %lu",
                (unsigned long)TakeError()))
            continue;
        // Both files lie in the group's folder and so on one volume, which leaves the index to
        // tell them apart.
        ok(second.dwVolumeSerialNumber == first.dwVolumeSerialNumber,
           "volume %lx, not %lx", (unsigned long)second.dwVolumeSerialNumber,
           (unsigned long)first.dwVolumeSerialNumber);
        // The index is one number in two halves, so files are the same only when both halves
        // agree.
        ok((second.nFileIndexHigh == first.nFileIndexHigh &&
            second.nFileIndexLow == first.nFileIndexLow) == c.same,
           "index %lx:%lx against %lx:%lx",
           (unsigned long)second.nFileIndexHigh,
           (unsigned long)second.nFileIndexLow,
           (unsigned long)first.nFileIndexHigh,
           (unsigned long)first.nFileIndexLow);
    }
    // other is moved further down and is closed before that; one stays open across the rename.
    CloseHandle(bare);
    CloseHandle(other);

    Case("a rename");
    ok(MoveFileExA(In("one"), In("moved"), 0), "error %lu",
       (unsigned long)TakeError());
    HANDLE moved = Open(In("moved"), 0, ShareAll, OPEN_EXISTING);
    // first was read under the old name, second comes from a handle opened by the new one, so
    // equal indexes mean that the file kept its identity.
    ok(GetFileInformationByHandle(moved, &second) &&
           second.nFileIndexHigh == first.nFileIndexHigh &&
           second.nFileIndexLow == first.nFileIndexLow,
       "another file after the rename");
    CloseHandle(moved);
    // With this the last handle of the first file is closed, so the replace below does not meet an
    // open file.
    CloseHandle(one);

    Case("another file moved to its name");
    ok(MoveFileExA(In("other"), In("moved"), MOVEFILE_REPLACE_EXISTING),
       "error %lu", (unsigned long)TakeError());
    moved = Open(In("moved"), 0, ShareAll, OPEN_EXISTING);
    // One differing half is enough. The two files existed side by side, so their indexes cannot
    // agree through the reuse of a freed one.
    ok(GetFileInformationByHandle(moved, &second) &&
           (second.nFileIndexHigh != first.nFileIndexHigh ||
            second.nFileIndexLow != first.nFileIndexLow),
       "the same file after the replace");
    CloseHandle(moved);

    Case("a closed handle");
    SetLastError(NoError);
    // moved still holds the number closed above. The last error is read only after the query has
    // failed, as && goes from left to right.
    ok(!GetFileInformationByHandle(moved, &second) &&
           TakeError() == ERROR_INVALID_HANDLE,
       "a closed handle told a file");
}
