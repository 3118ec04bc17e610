// The words FormatMessageA gives for the Win32 errors this stand-in sets,
// written for the user who has to do something about them: each says what
// stands in the way.
#include "kernel32_error_texts.h"

#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include "kernel32_handles.h"

namespace {

struct ErrorText {
    DWORD error;
    const char *text;
};

const ErrorText ErrorTexts[] = {
    {ERROR_FILE_NOT_FOUND, "There is no file of that name."},
    {ERROR_PATH_NOT_FOUND, "A folder on the way to the file does not exist."},
    {ERROR_ACCESS_DENIED,
     "It cannot be opened: it is a folder or a device, or you are not "
     "allowed to read or write it."},
    {ERROR_INVALID_HANDLE, "The file is no longer open."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory left for it."},
    {ERROR_SHARING_VIOLATION, "Another program is using the file."},
    {ERROR_HANDLE_EOF, "The file ends before the place read."},
    {ERROR_HANDLE_DISK_FULL, "The drive is full."},
    {ERROR_DISK_FULL, "The drive is full."},
    {ERROR_FILE_EXISTS, "A file of that name is there already."},
    {ERROR_INVALID_PARAMETER, "The system cannot do what was asked of it."},
    {ERROR_FILE_INVALID,
     "The file is empty, or it is no longer what was opened."},
    {ERROR_USER_MAPPED_FILE, "The file is in use and cannot be cut short."},
    {ERROR_FILE_TOO_LARGE, "The drive's file system holds no file that large."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_GEN_FAILURE, "The drive or the device failed."},
    {ERROR_INVALID_NAME, "No file can have that name."},
    {ERROR_FILENAME_EXCED_RANGE, "The name is too long for the system."},
    {ERROR_NOT_SUPPORTED, "The drive's file system cannot do this."},
    {ERROR_ALREADY_EXISTS, "It is there already."},
};

// The last lock refused, from any thread, since the program may tell it
// from another thread than the one refused. From the first refusal on,
// ERROR_INVALID_HANDLE is worded as that refusal: the program meets a
// handle no longer open only through a mistake of its own, something at a
// lock's name through the user's hand, which only they can clear.
pthread_mutex_t refusedLock = PTHREAD_MUTEX_INITIALIZER;
bool lockRefused = false;
char refusedLockPath[MAX_PATH];

// The words for ERROR_INVALID_HANDLE once a lock was refused; false before.
bool RefusedLockWords(char *words, size_t size)
{
    pthread_mutex_lock(&refusedLock);
    if (refusedLockPath[0] != '\0')
        snprintf(words, size, "Something other than a lock is at %s.",
                 refusedLockPath);
    else
        snprintf(words, size,
                 "Something other than a lock is at the name of a lock.");
    const bool refused = lockRefused;
    pthread_mutex_unlock(&refusedLock);
    return refused;
}

} // namespace

namespace kernel32 {

void NoteRefusedLockPath(const char *folder, const char *fileName)
{
    pthread_mutex_lock(&refusedLock);
    lockRefused = true;
    if ((size_t)snprintf(refusedLockPath, sizeof refusedLockPath, "%s/%s",
                         folder, fileName) >= sizeof refusedLockPath)
        refusedLockPath[0] = '\0';
    pthread_mutex_unlock(&refusedLock);
}

} // namespace kernel32

// Words longer than size are refused, never cut.
static DWORD CopyWords(const char *text, LPSTR buffer, DWORD size)
{
    size_t length = strlen(text);
    if (length + 3 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(buffer, text, length);
    memcpy(buffer + length, "\r\n", 3);
    return (DWORD)(length + 2);
}

extern "C" DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID source,
                                       DWORD messageId, DWORD languageId,
                                       LPSTR buffer, DWORD size,
                                       va_list *arguments)
{
    (void)source;
    (void)languageId;
    (void)arguments;
    // Nothing else is needed by the program: no inserts, no buffer of the
    // system's, no texts but the system's.
    if (flags != (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS) ||
        buffer == NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char words[MAX_PATH + 64];
    if (messageId == ERROR_INVALID_HANDLE &&
        RefusedLockWords(words, sizeof words))
        return CopyWords(words, buffer, size);
    for (const ErrorText &known : ErrorTexts)
        if (known.error == messageId)
            return CopyWords(known.text, buffer, size);
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
