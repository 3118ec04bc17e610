// The process: its command line, module and exit.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "kernel32_handles.h"
#include "posix_entry.h"

using namespace kernel32;

namespace {

// As long as Windows allows a command line to be.
const size_t CommandLineSize = 32768;
char commandLine[CommandLineSize];

// The image base of a Windows program, a value no other handle takes.
const HMODULE ProgramModule = (HMODULE)(uintptr_t)0x00400000;

// Writes into a bounded buffer; full turns true when something did not fit.
struct LineWriter {
    char *text;
    size_t size;
    size_t length;
    bool full;

    void Put(char c)
    {
        if (length + 1 >= size)
            full = true;
        else
            text[length++] = c;
    }
    void Repeat(char c, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            Put(c);
    }
};

bool NeedsQuotes(const char *argument)
{
    return *argument == '\0' || strpbrk(argument, " \t\"") != NULL;
}

// The program path is read up to its closing quote, without escapes, so it
// is quoted plainly; a quote cannot be part of a Windows path.
void PutProgramPath(LineWriter &line, const char *path)
{
    bool quoted = NeedsQuotes(path);
    if (quoted)
        line.Put('"');
    for (const char *p = path; *p != '\0'; ++p)
        if (*p != '"')
            line.Put(*p);
    if (quoted)
        line.Put('"');
}

// Backslashes count only before a quote: there they are doubled, and a quote
// of the argument itself gets one more.
void PutArgument(LineWriter &line, const char *argument)
{
    if (!NeedsQuotes(argument)) {
        for (const char *p = argument; *p != '\0'; ++p)
            line.Put(*p);
        return;
    }
    line.Put('"');
    size_t backslashes = 0;
    for (const char *p = argument; *p != '\0'; ++p) {
        if (*p == '\\') {
            ++backslashes;
        } else if (*p == '"') {
            line.Repeat('\\', 2 * backslashes + 1);
            line.Put('"');
            backslashes = 0;
        } else {
            line.Repeat('\\', backslashes);
            line.Put(*p);
            backslashes = 0;
        }
    }
    line.Repeat('\\', 2 * backslashes);
    line.Put('"');
}

} // namespace

void SetCommandLineFromArguments(int argc, char **argv)
{
    LineWriter line = {commandLine, CommandLineSize, 0, false};
    if (argc > 0 && argv[0] != NULL)
        PutProgramPath(line, argv[0]);
    if (line.full) {
        commandLine[0] = '\0';
        return;
    }
    size_t programLength = line.length;
    for (int i = 1; i < argc && argv[i] != NULL; ++i) {
        line.Put(' ');
        PutArgument(line, argv[i]);
    }
    if (line.full)
        line.length = programLength;
    commandLine[line.length] = '\0';
}

extern "C" LPSTR WINAPI GetCommandLineA(void)
{
    return commandLine;
}

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR name)
{
    if (name != NULL) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    return ProgramModule;
}

extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer,
                                           DWORD size)
{
    if (module != NULL && module != ProgramModule) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length < 0) {
        SetLastErrorFromErrno(errno);
        return 0;
    }
    if (size == 0 || buffer == NULL) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Windows cuts the name to the buffer, ends it, and returns the size.
    if ((DWORD)length >= size) {
        memcpy(buffer, path, size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(buffer, path, (size_t)length);
    buffer[length] = '\0';
    SetLastError(ERROR_SUCCESS);
    return (DWORD)length;
}

namespace {

// The name below the current directory unless it is full, with "." and
// ".." taken out and separators single, as Windows makes it; like Windows,
// it asks nothing of the file itself. Returns the length, 0 when too long.
size_t FullPathOf(LPCSTR name, char *full, size_t size)
{
    char joined[2 * PATH_MAX];
    if (name[0] == '/') {
        if (strlen(name) >= sizeof joined)
            return 0;
        strcpy(joined, name);
    } else {
        if (getcwd(joined, PATH_MAX) == NULL)
            return 0;
        size_t used = strlen(joined);
        if (used + 1 + strlen(name) >= sizeof joined)
            return 0;
        joined[used] = '/';
        strcpy(joined + used + 1, name);
    }
    size_t length = 0;
    for (char *part = joined; *part != '\0';) {
        char *end = strchr(part, '/');
        size_t partLength = end != NULL ? (size_t)(end - part) : strlen(part);
        if (partLength == 2 && part[0] == '.' && part[1] == '.') {
            while (length > 0 && full[length - 1] != '/')
                --length;
            if (length > 0)
                --length;
        } else if (partLength > 0 && !(partLength == 1 && part[0] == '.')) {
            if (length + 1 + partLength >= size)
                return 0;
            full[length++] = '/';
            memcpy(full + length, part, partLength);
            length += partLength;
        }
        part += partLength;
        if (*part == '/')
            ++part;
    }
    // A name that ends in a separator keeps it, as the root does.
    size_t nameLength = strlen(name);
    if (length == 0 || name[nameLength - 1] == '/')
        full[length++] = '/';
    full[length] = '\0';
    return length;
}

} // namespace

extern "C" DWORD WINAPI GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer,
                                         LPSTR *filePart)
{
    if (name == NULL || *name == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char full[PATH_MAX];
    size_t length = FullPathOf(name, full, sizeof full);
    if (length == 0) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    if (buffer == NULL || size <= length)
        return (DWORD)length + 1;
    strcpy(buffer, full);
    if (filePart != NULL) {
        char *leaf = strrchr(buffer, '/') + 1;
        *filePart = *leaf != '\0' ? leaf : NULL;
    }
    return (DWORD)length;
}

extern "C" void WINAPI ExitProcess(UINT code)
{
    exit((int)code);
}
