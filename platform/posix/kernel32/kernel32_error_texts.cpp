// The words FormatMessageA gives for the Win32 errors this stand-in sets,
// written for the user who has to do something about them: each says what
// stands in the way.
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

} // namespace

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
    for (const ErrorText &known : ErrorTexts) {
        if (known.error != messageId)
            continue;
        size_t length = strlen(known.text);
        if (length + 3 > size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        memcpy(buffer, known.text, length);
        memcpy(buffer + length, "\r\n", 3);
        return (DWORD)(length + 2);
    }
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
