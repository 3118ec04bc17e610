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

// The name as it stands when it is full, else below the current
// directory; like Windows, it asks nothing of the file itself.
extern "C" DWORD WINAPI GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer,
                                         LPSTR *filePart)
{
    if (name == NULL || *name == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char path[PATH_MAX];
    if (name[0] != '/' && getcwd(path, sizeof path) == NULL) {
        SetLastErrorFromErrno(errno);
        return 0;
    }
    const char *folder = name[0] == '/' ? "" : path;
    const bool slash = folder[0] != '\0' && strcmp(folder, "/") != 0;
    DWORD length = (DWORD)(strlen(folder) + (slash ? 1 : 0) + strlen(name));
    if (buffer == NULL || size <= length)
        return length + 1;
    strcpy(buffer, folder);
    if (slash)
        strcat(buffer, "/");
    strcat(buffer, name);
    if (filePart != NULL)
        *filePart = strrchr(buffer, '/') + 1;
    return length;
}

extern "C" void WINAPI ExitProcess(UINT code)
{
    {
        // Taking the table, every write behind a file left open reaches it.
        TableGuard guard;
    }
    exit((int)code);
}
