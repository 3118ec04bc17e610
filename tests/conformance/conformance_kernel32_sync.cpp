// kernel32: mappings, named mutexes (also one held by another process),
// share modes between two processes, events and threads, time, strings and
// the words for errors.
#include "conformance.h"
#include "known_differences.h"
#include "side.h"

namespace {

const DWORD ReadWrite = GENERIC_READ | GENERIC_WRITE;
const DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The test and its HoldMutex child each pass this name to CreateMutexA on their own. The name is
// all that ties the two processes to one mutex, so both sides must keep using this constant.
const char MutexName[] = "Kestrine Conformance Mutex";

// Failure is INVALID_HANDLE_VALUE, not NULL, and the callers test for that. With NULL security
// attributes the handle is not inheritable, so a child process never holds a file merely because
// the test had it open.
HANDLE Open(const char *path, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileA(path, access, share, NULL, disposition,
                       FILE_ATTRIBUTE_NORMAL, NULL);
}

// A second process's steps: it says it is ready by making a file, and ends
// once the test makes another.
bool WaitForFile(const char *path, DWORD milliseconds)
{
    // The count adds up the pauses asked for, not the time that passed, so the real wait is
    // somewhat longer: 20000 gives up to 1000 looks, 20 ms or more apart. With 0 the path is not
    // looked at even once, and nothing is looked at after the last pause.
    for (DWORD waited = 0; waited < milliseconds; waited += 20) {
        if (Exists(path))
            return true;
        Pause(20);
    }
    return false;
}

} // namespace

// hold-file NAME SHARE READY GO: holds the file open for reading with that
// share mode until GO exists.
CONFORMANCE_ROLE(HoldFile)
{
    // The exit codes tell how far the child came: 2 for a wrong number of arguments, 3 if the file
    // did not open, 4 if GO never appeared, 0 if all went well. The test accepts only 0.
    if (argc != 4)
        return 2;
    // The share mode arrives as a decimal number, the form the test prints it in with %lu.
    // ShareAll, for example, is 1 | 2 | 4 and travels as "7".
    HANDLE file = Open(argv[0], GENERIC_READ, (DWORD)atoi(argv[1]),
                       OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    // READY is written only once the file is open, so a test that sees it can count on the share
    // mode being in force.
    WriteText(argv[2], "ready");
    // The limit lets the child end by itself, with code 4, if the test stops before making GO.
    bool told = WaitForFile(argv[3], 20000);
    CloseHandle(file);
    return told ? 0 : 4;
}

// hold-mutex READY GO: owns the mutex (by a wait, as the program takes
// it) until GO exists, then ends without
// releasing it.
CONFORMANCE_ROLE(HoldMutex)
{
    if (argc != 2)
        return 2;
    HANDLE mutex = CreateMutexA(NULL, FALSE, MutexName);
    // The wait has no patience: it succeeds only if nobody owns the mutex at this moment. An
    // abandoned mutex would give WAIT_ABANDONED and so also end in 3.
    if (mutex == NULL || WaitForSingleObject(mutex, 0) != WAIT_OBJECT_0)
        return 3;
    WriteText(argv[0], "ready");
    // The process ends while its thread still owns the mutex, and that is what abandons it. A
    // ReleaseMutex here would turn the WAIT_ABANDONED that NamedMutexes looks for into
    // WAIT_OBJECT_0.
    return WaitForFile(argv[1], 20000) ? 0 : 4;
}

// Another process's handle refuses what its share mode does not allow:
// opens, and without FILE_SHARE_DELETE a delete or a move of its name.
CONFORMANCE_GROUP(ShareModesBetweenProcesses)
{
    WriteText(In("held"), "held");
    struct {
        DWORD share;
        DWORD access;
        // Whether the test's open, with the given access, should succeed while the child holds the
        // file with the given share mode.
        bool opens;
    } const cases[] = {
        {FILE_SHARE_READ, GENERIC_READ, true},
        {FILE_SHARE_READ, GENERIC_WRITE, false},
        {FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, true},
        {ShareAll, DELETE, true},
        {FILE_SHARE_READ, DELETE, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        Case("held with share %lx, opened for %lx", (unsigned long)c.share,
             (unsigned long)c.access);
        char share[16], ready[32], go[32];
        snprintf(share, sizeof share, "%lu", (unsigned long)c.share);
        snprintf(ready, sizeof ready, "ready%d", n);
        // Both names use the same number, and only then does it go up. Each case needs its own
        // pair: a "go" file left from the case before would release the next child at once.
        snprintf(go, sizeof go, "go%d", n++);
        char readyPath[4 * MAX_PATH], goPath[4 * MAX_PATH];
        snprintf(readyPath, sizeof readyPath, "%s", In(ready));
        snprintf(goPath, sizeof goPath, "%s", In(go));
        const char *arguments[] = {In("held"), share, readyPath, goPath};
        Child child;
        if (!ok(StartChild(child, "HoldFile", arguments, 4), "no child"))
            continue;
        if (ok(WaitForFile(readyPath, 20000), "the child did not get ready")) {
            // The test shares everything, so its own share mode cannot clash with the child's read
            // access; a refusal can come only from the share mode the child chose.
            HANDLE file = Open(In("held"), c.access, ShareAll, OPEN_EXISTING);
            DWORD error = TakeError();
            ok((file != INVALID_HANDLE_VALUE) == c.opens, "opened: %d",
               file != INVALID_HANDLE_VALUE);
            if (!c.opens)
                ok(error == ERROR_SHARING_VIOLATION, "error %lu",
                   (unsigned long)error);
            if (file != INVALID_HANDLE_VALUE)
                CloseHandle(file);
            // The ShareAll case is left out because a delete or a move would succeed there, and
            // the next case's child still has to open this same file, which is written only once
            // before the loop.
            if (!(c.share & FILE_SHARE_DELETE)) {
                SetLastError(NoError);
                ok(!DeleteFileA(In("held")) &&
                       TakeError() == ERROR_SHARING_VIOLATION,
                   "deleted while another process holds it");
                ok(!MoveFileExA(In("held"), In("moved"), 0) &&
                       TakeError() == ERROR_SHARING_VIOLATION,
                   "moved while another process holds it");
            }
        }
        // This is written even if the child never got ready, so that a slow child still ends
        // instead of waiting out its own limit.
        WriteText(goPath, "go");
        ok(WaitForChild(child, 20000) == 0, "the child failed");
    }
}

// A named mutex: one owner at a time, across processes too; its owner may
// wait again; one whose owner ended without letting go is abandoned, and
// the next wait owns it.
CONFORMANCE_GROUP(NamedMutexes)
{
    Case("a new name, then the same name");
    SetLastError(NoError);
    HANDLE mutex = CreateMutexA(NULL, FALSE, MutexName);
    DWORD error = TakeError();
    ok(mutex != NULL && error == ERROR_SUCCESS, "error %lu",
       (unsigned long)error);
    // An existing name is no failure: the call returns a usable handle to the same mutex, and only
    // the last error tells it from a new one.
    HANDLE same = CreateMutexA(NULL, FALSE, MutexName);
    error = TakeError();
    ok(same != NULL && error == ERROR_ALREADY_EXISTS, "error %lu",
       (unsigned long)error);

    Case("the owner waits again, releases twice");
    ok(WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0, "not owned");
    // Ownership belongs to the thread and is counted on the mutex, not on the handle. One wait
    // through each handle makes a count of 2, so two releases free it and a third finds no owner.
    ok(WaitForSingleObject(same, 0) == WAIT_OBJECT_0, "not owned again");
    ok(ReleaseMutex(mutex) && ReleaseMutex(same), "not released");
    SetLastError(NoError);
    ok(!ReleaseMutex(mutex) && TakeError() == ERROR_NOT_OWNER,
       "released a third time");
    CloseHandle(same);

    Case("held by another process, then abandoned");
    char readyPath[4 * MAX_PATH], goPath[4 * MAX_PATH];
    snprintf(readyPath, sizeof readyPath, "%s", In("mutex-ready"));
    snprintf(goPath, sizeof goPath, "%s", In("mutex-go"));
    // This is the test's last handle to the mutex. Closing it first leaves the child to create the
    // name for itself, so ERROR_ALREADY_EXISTS further down can only come from the child's mutex.
    CloseHandle(mutex);
    const char *arguments[] = {readyPath, goPath};
    Child child;
    if (!ok(StartChild(child, "HoldMutex", arguments, 2), "no child"))
        return;
    if (ok(WaitForFile(readyPath, 20000), "the child did not get ready")) {
        // The test must open its handle before it lets the child go. If the child's handle were
        // the last one, the mutex would vanish with the process, and there would be no abandoned
        // state left to see.
        mutex = CreateMutexA(NULL, FALSE, MutexName);
        error = TakeError();
        ok(mutex != NULL &&
               error == Expected(StandInNamesMutexesWithinTheProcess,
                                 (DWORD)ERROR_ALREADY_EXISTS,
                                 (DWORD)ERROR_SUCCESS),
           "error %lu", (unsigned long)error);
        ok(WaitForSingleObject(mutex, 100) == WAIT_TIMEOUT,
           "owned while the child holds it");
        WriteText(goPath, "go");
        ok(WaitForChild(child, 20000) == 0, "the child failed");
        DWORD waited = WaitForSingleObject(mutex, 5000);
        ok(waited == WAIT_ABANDONED, "wait %lx", (unsigned long)waited);
        // WAIT_ABANDONED already gave this thread the mutex, so this wait raises the count to 2;
        // hence the two releases that follow.
        ok(WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0, "not owned after");
        ok(ReleaseMutex(mutex) && ReleaseMutex(mutex), "not released");
        CloseHandle(mutex);
    } else {
        WriteText(goPath, "go");
        WaitForChild(child, 20000);
    }
}

// Mappings: a view reads the file, a larger mapping of a writable file
// grows it and a view writes it; an empty file cannot be mapped; a view's
// offset is a multiple of the allocation granularity; a mapped file cannot
// be cut; a mapping keeps its file's share mode after the file's handle
// closes.
CONFORMANCE_GROUP(Mappings)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    Case("GetSystemInfo");
    ok(system.dwAllocationGranularity == 65536, "granularity %lu",
       (unsigned long)system.dwAllocationGranularity);
    ok(system.dwPageSize == 4096, "page %lu", (unsigned long)system.dwPageSize);
    ok(system.dwNumberOfProcessors >= 1, "no processor");

    Case("a view for reading");
    WriteText(In("read"), "mapped bytes");
    HANDLE file =
        Open(In("read"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // A maximum size of 0 takes the file's own size, here 12 bytes, and a view length of 0 then
    // maps all of it.
    HANDLE mapping = CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 0, NULL);
    ok(mapping != NULL, "error %lu", (unsigned long)TakeError());
    const char *view =
        (const char *)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ok(view != NULL && memcmp(view, "mapped bytes", 12) == 0, "the view");
    CloseHandle(file);

    Case("the mapping keeps the file's share mode");
    // Only the share mode of the closed handle, FILE_SHARE_READ, can refuse this writer. The view
    // and the mapping are both still open here.
    HANDLE writer = Open(In("read"), GENERIC_WRITE, ShareAll, OPEN_EXISTING);
    DWORD error = TakeError();
    bool refused = Expected(WineMappingsDropShareModes, true, false);
    ok((writer == INVALID_HANDLE_VALUE) == refused &&
           (!refused || error == ERROR_SHARING_VIOLATION),
       "a writer opened: error %lu", (unsigned long)error);
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    // The view and the mapping handle each keep the mapping alive, so both must go before a writer
    // is sure to get in.
    ok(UnmapViewOfFile(view), "unmap: error %lu", (unsigned long)TakeError());
    CloseHandle(mapping);
    writer = Open(In("read"), GENERIC_WRITE, ShareAll, OPEN_EXISTING);
    ok(writer != INVALID_HANDLE_VALUE, "after the mapping: error %lu",
       (unsigned long)TakeError());
    CloseHandle(writer);

    Case("an empty file");
    WriteText(In("empty"), "");
    file = Open(In("empty"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    SetLastError(NoError);
    // A size of 0 again means the file's size, which is 0 too, and a mapping cannot be empty. This
    // call reports failure as NULL, unlike CreateFileA.
    mapping = CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 0, NULL);
    error = TakeError();
    ok(mapping == NULL && error == ERROR_FILE_INVALID, "error %lu",
       (unsigned long)error);
    if (mapping != NULL)
        CloseHandle(mapping);
    CloseHandle(file);

    Case("a writable mapping larger than its file");
    WriteText(In("grown"), "abc");
    file = Open(In("grown"), ReadWrite, 0, OPEN_EXISTING);
    // The size is 131082 bytes: two whole units of 65536 and 10 bytes more. Creating the mapping
    // already grows the 3-byte file to it, before any view exists.
    const DWORD size = 2 * 65536 + 10;
    mapping = CreateFileMappingA(file, NULL, PAGE_READWRITE, 0, size, NULL);
    ok(mapping != NULL, "error %lu", (unsigned long)TakeError());
    ok(GetFileSize(file, NULL) == size, "size %lu",
       (unsigned long)GetFileSize(file, NULL));
    SetLastError(NoError);
    // The offset 4096 is a multiple of the page size but not of the granularity 65536, so it is
    // refused; the next view, at 65536, is accepted.
    void *misaligned = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 4096, 10);
    error = TakeError();
    ok(misaligned == NULL && error == ERROR_MAPPED_ALIGNMENT, "error %lu",
       (unsigned long)error);
    char *written =
        (char *)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 65536, 10);
    ok(written != NULL, "error %lu", (unsigned long)TakeError());
    if (written != NULL)
        memcpy(written, "view", 4);
    ok(written == NULL || UnmapViewOfFile(written), "unmap");

    Case("a mapped file cannot be cut");
    // The pointer sets where SetEndOfFile would cut, here after 1 byte. The view is already
    // unmapped, so it is the open mapping handle that forbids the cut.
    SetFilePointer(file, 1, NULL, FILE_BEGIN);
    SetLastError(NoError);
    ok(!SetEndOfFile(file) && TakeError() == ERROR_USER_MAPPED_FILE,
       "a mapped file was cut");
    CloseHandle(mapping);
    char bytes[8];
    OVERLAPPED at;
    memset(&at, 0, sizeof at);
    // The read starts where the view started, at 65536, and takes its position from this structure
    // instead of the file pointer.
    at.Offset = 65536;
    DWORD done = 0;
    ok(ReadFile(file, bytes, 4, &done, &at) && done == 4 &&
           memcmp(bytes, "view", 4) == 0,
       "the view's bytes are not in the file");
    // On a synchronous handle the read above also moved the file pointer, to 65536 + 4. The cut
    // therefore leaves 65540 bytes, not the 1 byte set earlier.
    ok(SetEndOfFile(file), "not cut after the mapping");
    CloseHandle(file);
}

namespace {

// The thread raises this and the test reads it after waiting for the thread to end. It is not set
// back, so the expected value of 1 holds for one run of the group in a process.
LONG volatile threadRuns = 0;

// The parameter is an event handle that the caller must keep open, and finally set, since the wait
// has no time limit.
DWORD WINAPI CountAndWait(LPVOID parameter)
{
    InterlockedIncrement(&threadRuns);
    WaitForSingleObject((HANDLE)parameter, INFINITE);
    return 7;
}

} // namespace

// Events, manual and automatic; a thread's handle is signalled once it has
// ended; WaitForSingleObject's timeout.
CONFORMANCE_GROUP(EventsAndThreads)
{
    Case("a manual-reset event");
    HANDLE manual = CreateEventA(NULL, TRUE, FALSE, NULL);
    ok(manual != NULL, "error %lu", (unsigned long)TakeError());
    ok(WaitForSingleObject(manual, 0) == WAIT_TIMEOUT, "set at its start");
    ok(SetEvent(manual), "SetEvent");
    ok(WaitForSingleObject(manual, 0) == WAIT_OBJECT_0 &&
           WaitForSingleObject(manual, 0) == WAIT_OBJECT_0,
       "a wait reset it");
    ok(ResetEvent(manual) && WaitForSingleObject(manual, 10) == WAIT_TIMEOUT,
       "not reset");

    Case("an automatic event");
    // The event starts out set. The first wait succeeds and resets it in the same step, so the
    // second times out.
    HANDLE automatic = CreateEventA(NULL, FALSE, TRUE, NULL);
    ok(WaitForSingleObject(automatic, 0) == WAIT_OBJECT_0, "not set");
    ok(WaitForSingleObject(automatic, 0) == WAIT_TIMEOUT, "the wait kept it");
    CloseHandle(automatic);

    Case("a thread");
    DWORD id = 0;
    // The thread waits on the manual event, which the case above left reset. Were it still set,
    // the thread would end at once and the 50 ms wait below would not time out.
    HANDLE thread = CreateThread(NULL, 0, CountAndWait, manual, 0, &id);
    ok(thread != NULL, "error %lu", (unsigned long)TakeError());
    ok(WaitForSingleObject(thread, 50) == WAIT_TIMEOUT, "ended at once");
    SetEvent(manual);
    ok(WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0, "not ended");
    ok(threadRuns == 1, "ran %ld times", (long)threadRuns);
    ok(WaitForSingleObject(thread, 0) == WAIT_OBJECT_0, "no longer signalled");
    CloseHandle(thread);
    CloseHandle(manual);
}

// Local time, file times, the tick count; the lstr* routines.
CONFORMANCE_GROUP(TimeAndStrings)
{
    Case("SystemTimeToFileTime");
    SYSTEMTIME time;
    memset(&time, 0, sizeof time);
    time.wYear = 2000;
    time.wMonth = 1;
    time.wDay = 1;
    FILETIME file;
    // A FILETIME counts units of 100 ns from the start of 1601. To 2000-01-01 that is 145731 days
    // of 864000000000 units, which gives the number below. The high half is widened before the
    // shift, as it would not fit in 32 bits.
    ok(SystemTimeToFileTime(&time, &file) &&
           ((unsigned long long)file.dwHighDateTime << 32 |
            file.dwLowDateTime) == 125911584000000000ull,
       "2000-01-01");
    time.wMonth = 13;
    SetLastError(NoError);
    ok(!SystemTimeToFileTime(&time, &file) &&
           TakeError() == ERROR_INVALID_PARAMETER,
       "month 13 taken");

    Case("GetLocalTime");
    GetLocalTime(&time);
    // The structure still holds year 2000 and month 13 from the case above, so a call that filled
    // in nothing would fail here.
    ok(time.wYear >= 2024 && time.wMonth >= 1 && time.wMonth <= 12 &&
           time.wDay >= 1 && time.wDay <= 31 && time.wHour < 24 &&
           time.wMinute < 60 && time.wDayOfWeek < 7,
       "%u-%u-%u", time.wYear, time.wMonth, time.wDay);

    Case("GetTickCount");
    // The difference is unsigned, so it stays right if the counter wraps between the two readings:
    // from 0xFFFFFFF0 to 0x22 is still 50.
    DWORD before = GetTickCount();
    Pause(50);
    DWORD after = GetTickCount();
    // Windows' tick is about 16 ms long, and Wine's too.
    ok(after - before >= 20 && after - before < 5000, "%lu ms",
       (unsigned long)(after - before));

    Case("lstrlenA, lstrcpyA, lstrcatA");
    char text[16];
    ok(lstrcpyA(text, "ab") == text && lstrcatA(text, "cd") == text &&
           strcmp(text, "abcd") == 0,
       "%s", text);
    // lstrlenA takes NULL as an empty string, which strlen does not.
    ok(lstrlenA(text) == 4 && lstrlenA(NULL) == 0, "lengths");

    struct {
        const char *a, *b;
        int order;
    } const orders[] = {
        {"same", "same", 0},
        {"abc", "abd", -1},
        {"b", "a", 1},
        {"", "a", -1},
    };
    for (const auto &order : orders) {
        Case("lstrcmpA %s %s", order.a, order.b);
        ok(lstrcmpA(order.a, order.b) == order.order, "%d",
           lstrcmpA(order.a, order.b));
    }
    Case("lstrcmpA orders by word, not by byte");
    // By bytes 'B' (0x42) comes before 'a' (0x61), which gives 1; by words a comes before b
    // whatever the case, which gives -1.
    ok(lstrcmpA("a", "B") == Expected(StandInComparesBytes, -1, 1), "%d",
       lstrcmpA("a", "B"));
}

// FormatMessageA from the system's texts, inserts ignored, into the
// caller's buffer, as the program tells a failure's reason: each error the
// program can meet has words, which end in a line end; an error without
// words is ERROR_MR_MID_NOT_FOUND; a buffer too small for the words takes
// none.
CONFORMANCE_GROUP(ErrorTexts)
{
    // No arguments are passed for inserts, so a text that contains one, such as %1, must be left
    // as it stands.
    const DWORD Flags =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD errors[] = {
        ERROR_FILE_NOT_FOUND,     ERROR_PATH_NOT_FOUND,
        ERROR_ACCESS_DENIED,      ERROR_INVALID_HANDLE,
        ERROR_NOT_ENOUGH_MEMORY,  ERROR_SHARING_VIOLATION,
        ERROR_HANDLE_EOF,         ERROR_HANDLE_DISK_FULL,
        ERROR_DISK_FULL,          ERROR_FILE_EXISTS,
        ERROR_INVALID_PARAMETER,  ERROR_FILE_INVALID,
        ERROR_USER_MAPPED_FILE,   ERROR_FILE_TOO_LARGE,
        ERROR_TOO_MANY_OPEN_FILES, ERROR_GEN_FAILURE,
        ERROR_INVALID_NAME,       ERROR_FILENAME_EXCED_RANGE,
        ERROR_NOT_SUPPORTED,      ERROR_ALREADY_EXISTS,
    };
    char text[512];
    for (DWORD error : errors) {
        Case("error %lu", (unsigned long)error);
        // The fill gives strlen no stray zero to stop at, so a matching length below shows that
        // this call ended the text itself.
        memset(text, '#', sizeof text);
        DWORD length =
            FormatMessageA(Flags, NULL, error, 0, text, sizeof text, NULL);
        if (error == ERROR_FILE_TOO_LARGE &&
            !Expected(WineLacksTooLargeWords, true, false)) {
            DWORD missing = TakeError();
            ok(length == 0 && missing == ERROR_MR_MID_NOT_FOUND,
               "length %lu, error %lu", (unsigned long)length,
               (unsigned long)missing);
            continue;
        }
        // More than 2 characters means some words besides the line end, and it keeps text + length
        // - 2 within the buffer.
        if (!ok(length > 2 && length < sizeof text, "length %lu, error %lu",
                (unsigned long)length, (unsigned long)TakeError()))
            continue;
        ok(strlen(text) == length, "%lu characters, not %lu",
           (unsigned long)strlen(text), (unsigned long)length);
        ok(strcmp(text + length - 2, "\r\n") == 0, "no line end: %s", text);
    }

    Case("an error without words");
    SetLastError(NoError);
    DWORD length =
        FormatMessageA(Flags, NULL, 0x2000ABCD, 0, text, sizeof text, NULL);
    DWORD error = TakeError();
    ok(length == 0 && error == ERROR_MR_MID_NOT_FOUND,
       "length %lu, error %lu", (unsigned long)length, (unsigned long)error);

    Case("a buffer too small");
    SetLastError(NoError);
    // The size counts characters. Four leave room for one letter besides the line end and the
    // closing zero, and the call fails instead of cutting the text.
    length = FormatMessageA(Flags, NULL, ERROR_FILE_NOT_FOUND, 0, text, 4,
                            NULL);
    error = TakeError();
    ok(length == 0 && error == ERROR_INSUFFICIENT_BUFFER,
       "length %lu, error %lu", (unsigned long)length, (unsigned long)error);
}
