// FindFirstFileA: the first entry of a folder that matches a name with
// wildcards, or the one file a plain name names.
#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "kernel32_file_time.h"
#include "kernel32_handles.h"

using namespace kernel32;

namespace {

bool HasWildcard(const char *text)
{
    return strpbrk(text, "*?") != NULL;
}

// '*' matches any run of characters, '?' any one character, everything else
// only itself: no bracket expressions or escapes, which Windows does not
// have either.
bool MatchesWildcards(const char *pattern, const char *name)
{
    const char *starPattern = NULL;
    const char *starName = NULL;
    while (*name != '\0') {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (starPattern != NULL) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// As on Windows, a pattern ending in ".*" also takes names with no
// extension, so that "*.*" takes every name.
bool MatchesName(const char *pattern, const char *name)
{
    if (MatchesWildcards(pattern, name))
        return true;
    size_t length = strlen(pattern);
    if (length < 2 || strcmp(pattern + length - 2, ".*") != 0 ||
        strchr(name, '.') != NULL)
        return false;
    char shorter[MAX_PATH];
    if (length - 2 >= sizeof shorter)
        return false;
    memcpy(shorter, pattern, length - 2);
    shorter[length - 2] = '\0';
    return MatchesWildcards(shorter, name);
}

void FillRecord(const struct stat &info, const char *name,
                LPWIN32_FIND_DATAA record)
{
    memset(record, 0, sizeof *record);
    bool folder = S_ISDIR(info.st_mode);
    DWORD attributes = folder ? FILE_ATTRIBUTE_DIRECTORY
                              : FILE_ATTRIBUTE_ARCHIVE;
    if (!(info.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    record->dwFileAttributes = attributes;
    // Linux keeps no creation time; the last change is the nearest.
    record->ftCreationTime = FileTimeOf(info.st_ctim);
    record->ftLastAccessTime = FileTimeOf(info.st_atim);
    record->ftLastWriteTime = FileTimeOf(info.st_mtim);
    if (!folder) {
        unsigned long long size = (unsigned long long)info.st_size;
        record->nFileSizeHigh = (DWORD)(size >> 32);
        record->nFileSizeLow = (DWORD)size;
    }
    strcpy(record->cFileName, name);
}

// A link that leads nowhere is still listed, as itself.
bool StatEntry(const char *path, struct stat &info)
{
    return stat(path, &info) == 0 || lstat(path, &info) == 0;
}

// The folder part, kept literal, and the last component.
bool SplitName(LPCSTR name, char *folder, size_t folderSize,
               const char *&last)
{
    const char *slash = strrchr(name, '/');
    if (slash == NULL) {
        strcpy(folder, ".");
        last = name;
        return true;
    }
    size_t length = slash == name ? 1 : (size_t)(slash - name);
    if (length >= folderSize)
        return false;
    memcpy(folder, name, length);
    folder[length] = '\0';
    last = slash + 1;
    return true;
}

// A folder other than the root lists "." and ".." first, as a folder of
// Windows does that is not a drive's root.
bool IsRoot(const char *folder)
{
    struct stat info, root;
    return stat(folder, &info) == 0 && stat("/", &root) == 0 &&
           info.st_dev == root.st_dev && info.st_ino == root.st_ino;
}

// "." or "..", where they match, else the smallest matching name in the
// folder, so that the answer does not depend on the order of the
// directory.
DWORD FindFirstMatch(const char *folder, const char *pattern, char *match)
{
    DIR *listing = opendir(folder);
    if (listing == NULL)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                   : ErrorFromErrno(errno);
    const char *const firstNames[] = {".", ".."};
    if (!IsRoot(folder))
        for (const char *first : firstNames)
            if (MatchesName(pattern, first)) {
                closedir(listing);
                strcpy(match, first);
                return ERROR_SUCCESS;
            }
    bool found = false;
    while (struct dirent *entry = readdir(listing)) {
        const char *name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0 ||
            strlen(name) >= MAX_PATH || !MatchesName(pattern, name))
            continue;
        if (!found || strcmp(name, match) < 0) {
            strcpy(match, name);
            found = true;
        }
    }
    closedir(listing);
    return found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

DWORD Search(LPCSTR name, LPWIN32_FIND_DATAA record)
{
    char folder[4096];
    const char *last = NULL;
    if (!SplitName(name, folder, sizeof folder, last))
        return ERROR_FILENAME_EXCED_RANGE;
    if (*last == '\0')
        return ERROR_FILE_NOT_FOUND;
    // Wildcards count in the last part only.
    if (HasWildcard(folder))
        return ERROR_INVALID_NAME;
    if (strlen(last) >= MAX_PATH)
        return ERROR_FILENAME_EXCED_RANGE;

    struct stat info;
    if (!HasWildcard(last)) {
        if (!StatEntry(name, info))
            return NameErrorFromErrno(name, errno);
        FillRecord(info, last, record);
        return ERROR_SUCCESS;
    }

    char match[MAX_PATH];
    DWORD error = FindFirstMatch(folder, last, match);
    if (error != ERROR_SUCCESS)
        return error;
    char path[4096 + MAX_PATH + 1];
    strcpy(path, folder);
    strcat(path, "/");
    strcat(path, match);
    if (!StatEntry(path, info))
        return ErrorFromErrno(errno);
    FillRecord(info, match, record);
    return ERROR_SUCCESS;
}

} // namespace

extern "C" HANDLE WINAPI FindFirstFileA(LPCSTR name,
                                        LPWIN32_FIND_DATAA record)
{
    if (name == NULL || *name == '\0' || record == NULL) {
        SetLastError(name != NULL && *name == '\0' ? ERROR_PATH_NOT_FOUND
                                                   : ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    DWORD error = Search(name, record);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    TableGuard guard;
    int index = NewObject(SearchObject);
    if (index < 0)
        return INVALID_HANDLE_VALUE;
    SetLastError(ERROR_SUCCESS);
    return HandleOf(index);
}

extern "C" BOOL WINAPI FindClose(HANDLE search)
{
    TableGuard guard;
    int index = IndexOf(search, SearchObject);
    if (index < 0)
        return FALSE;
    ObjectAt(index).handleOpen = false;
    Release(index);
    return TRUE;
}
