// Declarations of the Win32 subset that Kestrine calls, for the Linux
// stand-in. Names, types, values and calling rules are those of Win32 (ANSI
// forms), so that the program's code compiles unchanged on both systems.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#define WINAPI
#define CALLBACK
#define APIENTRY

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int64_t LONGLONG;
typedef uint32_t UINT;
typedef uint32_t ULONG;
typedef char CHAR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef DWORD *LPDWORD;
typedef LONG *PLONG;
typedef BYTE *LPBYTE;
typedef const BYTE *LPCBYTE;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t SIZE_T;
typedef void *HANDLE;
typedef HANDLE *PHANDLE;
typedef LONG LSTATUS;
typedef DWORD REGSAM;

typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HKEY__ *HKEY;
typedef HKEY *PHKEY;
typedef struct HICON__ *HICON;

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

#define MAKEINTRESOURCEA(i) ((LPSTR)(uintptr_t)(WORD)(i))
#define LOWORD(l) ((WORD)((uintptr_t)(l) & 0xffff))
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xffff))

// --- kernel32 -----------------------------------------------------------

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// A synchronous handle given an OVERLAPPED reads or writes at its offset.
typedef struct _OVERLAPPED {
    uintptr_t Internal;
    uintptr_t InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

typedef struct _SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    uintptr_t dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;

typedef union _LARGE_INTEGER {
    LONGLONG QuadPart;
} LARGE_INTEGER;

typedef enum _FILE_INFO_BY_HANDLE_CLASS {
    FileBasicInfo = 0,
    FileDispositionInfo = 4
} FILE_INFO_BY_HANDLE_CLASS;

typedef struct _FILE_BASIC_INFO {
    LARGE_INTEGER CreationTime;
    LARGE_INTEGER LastAccessTime;
    LARGE_INTEGER LastWriteTime;
    LARGE_INTEGER ChangeTime;
    DWORD FileAttributes;
} FILE_BASIC_INFO;

// What tells one file from another: its volume and its index there (on
// Linux the device and the inode); the other members are not filled.
typedef struct _BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
} BY_HANDLE_FILE_INFORMATION, *LPBY_HANDLE_FILE_INFORMATION;

#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILE_INVALID 1006L
#define ERROR_KEY_HAS_CHILDREN 1020L
#define ERROR_USER_MAPPED_FILE 1224L
#define ERROR_PRIVILEGE_NOT_HELD 1314L
#define ERROR_NOT_LOCKED 158L
#define ERROR_FILE_TOO_LARGE 223L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_MORE_DATA 234L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_OPERATION_ABORTED 995L
#define ERROR_BADKEY 1010L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_GEN_FAILURE 31L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_INVALID_ADDRESS 487L
#define ERROR_MAPPED_ALIGNMENT 1132L

#ifdef __cplusplus
extern "C" {
#endif

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share,
                          LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD flags, HANDLE templateFile);
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read,
                     LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite,
                      LPDWORD written, LPOVERLAPPED overlapped);
BOOL WINAPI CloseHandle(HANDLE object);
DWORD WINAPI SetFilePointer(HANDLE file, LONG distanceLow, PLONG distanceHigh,
                            DWORD method);
BOOL WINAPI SetEndOfFile(HANDLE file);
BOOL WINAPI SetFileValidData(HANDLE file, LONGLONG validDataLength);
// A file's attributes through its handle: FILE_BASIC_INFO, and for the
// setting also FILE_DISPOSITION_INFO (below).
BOOL WINAPI GetFileInformationByHandleEx(HANDLE file,
                                         FILE_INFO_BY_HANDLE_CLASS kind,
                                         LPVOID info, DWORD size);
BOOL WINAPI SetFileInformationByHandle(HANDLE file,
                                       FILE_INFO_BY_HANDLE_CLASS kind,
                                       LPVOID info, DWORD size);
BOOL WINAPI GetFileInformationByHandle(HANDLE file,
                                       LPBY_HANDLE_FILE_INFORMATION info);
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security,
                                 DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                                 LPCSTR name);
LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh,
                            DWORD offsetLow, SIZE_T bytes);
BOOL WINAPI UnmapViewOfFile(LPCVOID view);
void WINAPI GetSystemInfo(LPSYSTEM_INFO info);
HANDLE WINAPI FindFirstFileA(LPCSTR name, LPWIN32_FIND_DATAA record);
BOOL WINAPI FindClose(HANDLE search);
BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);

// A file's delete disposition, set with SetFileInformationByHandle and
// FileDispositionInfo: a file marked for deletion is deleted when its last
// handle closes, by the program or, for a process that was killed, by the
// system; the mark can be taken back before that. The handle needs the
// DELETE right. Where the file system cannot do this, the call fails with
// ERROR_NOT_SUPPORTED and the file stays as it was.
#define DELETE 0x00010000u
#define ERROR_NOT_SUPPORTED 50L
typedef unsigned char BOOLEAN;
typedef struct _FILE_DISPOSITION_INFO {
    BOOLEAN DeleteFile;
} FILE_DISPOSITION_INFO;
BOOL WINAPI DeleteFileA(LPCSTR name);
void WINAPI GetLocalTime(LPSYSTEMTIME time);
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME *time, LPFILETIME fileTime);
LPSTR WINAPI GetCommandLineA(void);
HMODULE WINAPI GetModuleHandleA(LPCSTR name);
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
DWORD WINAPI GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer,
                              LPSTR *filePart);
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD code);
// The words for a Win32 error, as FORMAT_MESSAGE_FROM_SYSTEM |
// FORMAT_MESSAGE_IGNORE_INSERTS into the caller's buffer, ending in a line
// end as on Windows: the length written, or 0 for an error it has no words
// for (ERROR_MR_MID_NOT_FOUND) or a buffer too small.
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_HANDLE_DISK_FULL 39L
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId,
                            DWORD languageId, LPSTR buffer, DWORD size,
                            va_list *arguments);
void WINAPI ExitProcess(UINT code) __attribute__((noreturn));
// The console: the standard handles, whether one is a terminal, and the
// program's answer to Ctrl-C (SIGINT here), which runs in the signal's
// context and may only note it.
#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)
#define CTRL_C_EVENT 0
typedef BOOL(WINAPI *PHANDLER_ROUTINE)(DWORD controlType);
HANDLE WINAPI GetStdHandle(DWORD which);
BOOL WINAPI GetConsoleMode(HANDLE console, LPDWORD mode);
BOOL WINAPI SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);
// Modules that a program looks up while it runs, rather than importing
// them: the stand-in knows those that its other parts provide.
typedef intptr_t(WINAPI *FARPROC)(void);
#define ERROR_PROC_NOT_FOUND 127L
HMODULE WINAPI LoadLibraryA(LPCSTR name);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
LPSTR WINAPI lstrcpyA(LPSTR to, LPCSTR from);
LPSTR WINAPI lstrcatA(LPSTR to, LPCSTR from);
int WINAPI lstrlenA(LPCSTR text);
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);

// Named mutexes, which one instance of the program holds while it reads or
// makes the key store. A mutex whose owner ended without releasing it is
// abandoned: the next wait owns it and says so with WAIT_ABANDONED. A
// named mutex is a lock file: whatever else is found at its name (a link,
// a pipe, a folder, someone else's file) is refused as Windows refuses a
// name held by an object of another kind, with ERROR_INVALID_HANDLE, and
// FormatMessageA's words for that error then give its path.
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define ERROR_NOT_OWNER 288L

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL initialOwner,
                           LPCSTR name);
DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds);
BOOL WINAPI ReleaseMutex(HANDLE mutex);

// Threads of the program's own, and events they signal; a thread's handle
// is signalled once it has ended. Waits for any one of several objects
// only (waitAll FALSE).
typedef DWORD(WINAPI *LPTHREAD_START_ROUTINE)(LPVOID parameter);
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackBytes,
                           LPTHREAD_START_ROUTINE start, LPVOID parameter,
                           DWORD flags, LPDWORD threadId);
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset,
                           BOOL initialState, LPCSTR name);
BOOL WINAPI ResetEvent(HANDLE event);
BOOL WINAPI SetEvent(HANDLE event);
DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE *objects,
                                    BOOL waitAll, DWORD milliseconds);

// Compiler intrinsics on Windows: full barriers, as there.
inline LONG InterlockedIncrement(LONG volatile *value)
{
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile *value, LONG to)
{
    return __atomic_exchange_n(value, to, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile *value, LONG to,
                                       LONG expected)
{
    __atomic_compare_exchange_n(value, &expected, to, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return expected;
}

#define lstrcpy lstrcpyA
#define lstrcat lstrcatA
#define lstrlen lstrlenA
#define lstrcmp lstrcmpA

// --- advapi32: the registry ---------------------------------------------

#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_OPTION_NON_VOLATILE 0u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu

// Returned for calls on a handle whose key has been deleted since it was
// opened.
#define ERROR_KEY_DELETED 1018L
// Returned for a change that would make the registry larger than it may be.
#define ERROR_NO_SYSTEM_RESOURCES 1450L
// Returned, with the key opened, by the call that opens a key when it found
// the registry file damaged: what could be read of it is kept, and the
// damaged file itself has been kept aside (see RegGetRecoveredCopyA).
#define ERROR_REGISTRY_RECOVERED 1014L

LSTATUS WINAPI RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD reserved,
                               LPSTR keyClass, DWORD options, REGSAM access,
                               LPSECURITY_ATTRIBUTES security, PHKEY result,
                               LPDWORD disposition);
LSTATUS WINAPI RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD options,
                             REGSAM access, PHKEY result);
LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved,
                                LPDWORD type, LPBYTE data, LPDWORD size);
LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved,
                              DWORD type, const BYTE *data, DWORD size);
LSTATUS WINAPI RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data,
                            DWORD size);
LSTATUS WINAPI RegCloseKey(HKEY key);
LSTATUS WINAPI RegDeleteKeyA(HKEY parent, LPCSTR subKey);
// Values set with RegSetValueExA wait in memory, as on Windows, and are
// written together, in one replace of the file: by RegFlushKey, which puts
// them on the disk and returns how their writes went; by the RegCloseKey
// of a handle one was set through, which may fail for that write and, as
// Windows' close, leaves it to the system to put it on the disk (a crash
// may find the file as it was before them, never a part of them); or by
// any other registry call, first. Every other change (keys made or
// deleted, RegSetValueA) is on the disk when its call returns. Unlike
// Windows, another process sees the values only once they are written
// (advapi32_pending.cpp).
LSTATUS WINAPI RegFlushKey(HKEY key);
// Not a Win32 call: this registry is a file, and the program tells the user
// where the copy of a damaged one is. Copies into name the path of the copy
// that the last recovery of this process kept, and returns its length; 0
// when there was none; the size needed, zero included, when it does not fit
// (nothing is copied then). platform/win32.h gives the Windows program a
// twin that finds none, since Windows never reports a recovery.
DWORD WINAPI RegGetRecoveredCopyA(LPSTR name, DWORD size);

// --- user32 --------------------------------------------------------------

typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define WM_DESTROY 0x0002u
#define WM_SETTEXT 0x000Cu
#define WM_GETTEXT 0x000Du
#define WM_GETTEXTLENGTH 0x000Eu
#define WM_CLOSE 0x0010u
#define WM_SETICON 0x0080u
#define WM_INITDIALOG 0x0110u
#define WM_COMMAND 0x0111u
#define ICON_SMALL 0
#define ICON_BIG 1

#define MB_OK 0x00000000u
#define MB_YESNO 0x00000004u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName,
                               HWND owner, DLGPROC procedure, LPARAM param);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int item, UINT message,
                                   WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);

// --- user32 and kernel32: long work -------------------------------------
// The calls that show progress on long work: the wait cursor, the caption,
// the clock, and the message loop that lets windows repaint meanwhile.

typedef HICON HCURSOR;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

#define WM_QUIT 0x0012u
#define WM_NCMOUSEMOVE 0x00A0u
#define WM_NCXBUTTONDBLCLK 0x00ADu
#define WM_KEYFIRST 0x0100u
#define WM_KEYLAST 0x0109u
#define WM_MOUSEFIRST 0x0200u
#define WM_MOUSELAST 0x020Eu
#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define ERROR_INVALID_WINDOW_HANDLE 1400L

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin,
                         UINT filterMax, UINT removal);
LRESULT WINAPI DispatchMessageA(const MSG *message);
void WINAPI PostQuitMessage(int exitCode);
DWORD WINAPI GetTickCount(void);
// Waits for one of the objects or for a message to read, whichever comes
// first; WAIT_OBJECT_0 + count for a message.
#define QS_ALLINPUT 0x04FFu
DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE *objects,
                                       BOOL waitAll, DWORD milliseconds,
                                       DWORD wakeMask);

// --- user32 and shell32: files dropped on a window ------------------------
// A drop is read and released with the shell's DragQueryFileA and
// DragFinish, which the program looks up with GetProcAddress.

typedef struct HDROP__ *HDROP;

#define WM_DROPFILES 0x0233u

BOOL WINAPI SetForegroundWindow(HWND window);
BOOL WINAPI IsWindowEnabled(HWND window);

// --- user32 and shell32: an outcome the user did not see ------------------
// Long work that ends while its window is not the active one flashes it;
// its output goes to the desktop's recent files through the shell's
// SHAddToRecentDocs, which the program looks up with GetProcAddress.

typedef struct {
    UINT cbSize;
    HWND hwnd;
    DWORD dwFlags;
    UINT uCount;
    DWORD dwTimeout;
} FLASHWINFO, *PFLASHWINFO;

#define FLASHW_STOP 0u
#define FLASHW_CAPTION 1u
#define FLASHW_TRAY 2u
#define FLASHW_ALL 3u
#define FLASHW_TIMERNOFG 12u
#define SHARD_PATHA 2u

HWND WINAPI GetForegroundWindow(void);
BOOL WINAPI FlashWindowEx(PFLASHWINFO info);

// --- user32: stopping long work -------------------------------------------

#define WM_KEYDOWN 0x0100u
#define WM_NCLBUTTONDOWN 0x00A1u
#define VK_ESCAPE 0x1Bu
#define HTCLOSE 20

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam);
// No window of the stand-in holds the mouse: a person's clicks reach the
// dialogs as they happen.
BOOL WINAPI ReleaseCapture(void);

// --- comdlg32 ------------------------------------------------------------

typedef UINT_PTR(CALLBACK *LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAMEA, *LPOPENFILENAMEA;
typedef OPENFILENAMEA OPENFILENAME;

#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA request);
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA request);

#ifdef __cplusplus
}
#endif
