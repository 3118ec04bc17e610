/*
 * Runs the registered groups one after another and counts what their checks report or, when the
 * command line has an argument, runs one role instead and returns its result. Groups and roles
 * link themselves into two lists from their constructors, before main() begins. For each group
 * main() sets the name, an empty case and a folder, and ok(), Case() and In() work on that shared
 * state. The exit code is 0 only when no check failed.
 */
#include "conformance.h"

#include <stdarg.h>

#include "known_differences.h"
#include "side.h"

namespace {

// Both list heads start as constant NULL, set before any constructor runs, so objects in other
// sources can link themselves in whatever order those sources are initialised.
Group *groups = NULL;
Role *roles = NULL;
int passed = 0;
int failed = 0;
const char *groupName = "";
char caseName[256] = "";
// Each deeper name has room for the one above it and a leaf.
char runFolder[MAX_PATH];
char groupFolder[2 * MAX_PATH];

} // namespace

Group::Group(const char *groupName, void (*groupRun)())
    : name(groupName), run(groupRun), next(NULL)
{
    // Kept in the order of the sources, for a stable output.
    Group **last = &groups;
    while (*last != NULL)
        last = &(*last)->next;
    *last = this;
}

Role::Role(const char *roleName, int (*roleRun)(int, char **))
    : name(roleName), run(roleRun), next(roles)
{
    roles = this;
}

bool ok(bool condition, const char *format, ...)
{
    if (condition) {
        ++passed;
        return true;
    }
    ++failed;
    printf("FAIL %s: %s: ", groupName, caseName);
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
    printf("\n");
    fflush(stdout);
    return false;
}

void Case(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(caseName, sizeof caseName, format, arguments);
    va_end(arguments);
}

const char *In(const char *leaf)
{
    // Buffers used in turn let one statement hold two paths, as a move from one name to another
    // does.
    static char paths[16][4 * MAX_PATH];
    static int next = 0;
    char *path = paths[next++ % 16];
    snprintf(path, sizeof paths[0], "%s%c%s", groupFolder, Separator, leaf);
    return path;
}

const char *Folder()
{
    return groupFolder;
}

bool WriteText(const char *path, const char *text)
{
    // CREATE_NEW refuses a taken name, so an older file has to go first; the result is ignored
    // because the name may well be free.
    DeleteFileA(path);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL wrote = WriteFile(file, text, (DWORD)strlen(text), &written, NULL);
    // CloseHandle stands first so that the handle is closed even after a failed write.
    return CloseHandle(file) && wrote && written == strlen(text);
}

const char *ReadText(const char *path, char *buffer, DWORD size)
{
    HANDLE file = CreateFileA(path, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE |
                                  FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    DWORD read = 0;
    // A failed read gives an empty text, while a failed open returns a literal and leaves the
    // buffer as it was.
    if (!ReadFile(file, buffer, size - 1, &read, NULL))
        read = 0;
    buffer[read] = '\0';
    CloseHandle(file);
    return buffer;
}

bool Exists(const char *path)
{
    return FileExists(path);
}

DWORD TakeError()
{
    DWORD error = GetLastError();
    SetLastError(NoError);
    return error;
}

int main(int argc, char **argv)
{
    if (argc >= 2) {
        for (Role *role = roles; role != NULL; role = role->next)
            if (strcmp(role->name, argv[1]) == 0)
                return role->run(argc - 2, argv + 2);
        printf("no role %s\n", argv[1]);
        return 2;
    }
    if (!PrepareSide(runFolder, sizeof runFolder)) {
        printf("no folder to work in\n0 passed, 1 failed\n");
        return 1;
    }
    printf("conformance on %s, in %s\n", SideName(), runFolder);
    for (Group *group = groups; group != NULL; group = group->next) {
        groupName = group->name;
        caseName[0] = '\0';
        snprintf(groupFolder, sizeof groupFolder, "%s%c%s", runFolder,
                 Separator, group->name);
        // Without its folder a group is skipped, and this check counts as its failure.
        if (!ok(MakeFolder(groupFolder), "the group's folder %s",
                groupFolder))
            continue;
        // The count runs over all groups, so only the difference tells whether this one failed.
        int failedBefore = failed;
        group->run();
        printf("%s %s\n", failed == failedBefore ? "ok  " : "FAIL",
               group->name);
        fflush(stdout);
    }
    RemoveTree(runFolder);
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
