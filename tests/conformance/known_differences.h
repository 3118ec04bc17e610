// Where a side answers otherwise than Windows' documentation, in one list:
// Wine where it departs from Windows, and the stand-in where it is narrower
// or stricter on purpose. A case that meets one expects each side's own
// answer, so that a change on either side shows as a failure. On Windows
// itself no difference applies: every case expects the documented answer.
#pragma once

#include "side.h"

struct KnownDifference {
    bool (*applies)();  // whether this side is the one that departs
    const char *reason; // why its answer is kept
    const char *source; // where Windows' rule is written
};

// The answer expected on this side.
template <typename T>
T Expected(const KnownDifference &difference, T documented, T departed)
{
    return difference.applies() ? departed : documented;
}

inline bool OnWine() { return ThisSide() == Wine; }
inline bool OnStandIn() { return ThisSide() == StandIn; }
// Wine leaves some checks to the Unix call it makes, which the superuser
// passes; its run script says so (KESTRINE_WINE_AS_ROOT=1).
bool OnWineAsRoot();

// --- Wine ------------------------------------------------------------------

// Wine 8 opens the name of a file that another handle marked for deletion,
// and CREATE_NEW fails there with ERROR_FILE_EXISTS; Windows refuses both
// with ERROR_ACCESS_DENIED until the last handle closes. The program never
// opens a name it marked.
inline const KnownDifference WineOpensMarkedNames = {
    OnWine, "Wine's server does not check a pending deletion at an open",
    "DeleteFileA, Remarks: once a file is marked for deletion, CreateFile "
    "fails on it with ERROR_ACCESS_DENIED until its last handle closes"};

// Run as root, Wine opens a read-only file for writing: it leaves the check
// to the Unix open, which root passes. Windows refuses every writer of a
// read-only file, an administrator's too; the stand-in checks the owner's
// write bit itself.
inline const KnownDifference WineAsRootWritesReadOnly = {
    OnWineAsRoot, "a Unix permission check, which the superuser passes",
    "File Attribute Constants, FILE_ATTRIBUTE_READONLY: a read-only file "
    "can be read, not written or deleted"};

// A file created with a template file: Windows gives it the template's
// attributes, read-only among them; Wine 8 gives it none. The program's
// part file takes the attributes of the output it replaces that way.
inline const KnownDifference WineIgnoresTemplates = {
    OnWine, "Wine does not read the template file",
    "CreateFileA, hTemplateFile: the template supplies the attributes of "
    "the file being created"};

// A mapping whose file's handle is closed: on Windows the mapping keeps
// the file open, with its share mode; Wine 8 lets a writer open the file
// then. The program keeps its input's handle open beside its mapping.
inline const KnownDifference WineMappingsDropShareModes = {
    OnWine, "Wine's server drops the share mode with the file's handle",
    "CreateFileMappingA, Remarks: the mapping keeps its file open until "
    "its last view and handle close; CreateFileA, dwShareMode"};

// Wine 8 grants SetFileValidData without the volume right.
inline const KnownDifference WineMakesDataValid = {
    OnWine, "Wine checks no privilege there",
    "SetFileValidData, Remarks: the caller must hold "
    "SE_MANAGE_VOLUME_NAME"};

// GetModuleFileNameA cut to a small buffer: Windows since Vista ends the cut
// name with a zero in the buffer's last byte; Wine 8 leaves it without one,
// as Windows XP did. The program's buffer is MAX_PATH, which a module's
// name fits.
inline const KnownDifference WineLeavesACutModuleNameOpen = {
    OnWine, "Wine keeps Windows XP's behaviour",
    "GetModuleFileNameA, Return value: a name cut to nSize characters "
    "ends with a null character (since Windows Vista)"};

// Wine 8 has no words for ERROR_FILE_TOO_LARGE, which Windows has ("The
// file size exceeds the limit allowed and cannot be saved."):
// FormatMessageA fails there with ERROR_MR_MID_NOT_FOUND. The program then
// tells that outcome without a reason.
inline const KnownDifference WineLacksTooLargeWords = {
    OnWine, "Wine's message table lacks that error",
    "System Error Codes (0-499), ERROR_FILE_TOO_LARGE; FormatMessageA, "
    "FORMAT_MESSAGE_FROM_SYSTEM"};

// --- the stand-in, on purpose ----------------------------------------------

// CreateFileA opens with CREATE_NEW and OPEN_EXISTING only, the two ways
// the program opens a file: the others fail with ERROR_INVALID_PARAMETER
// and touch nothing.
inline const KnownDifference StandInOpensTwoWays = {
    OnStandIn, "the stand-in implements what the program calls",
    "CreateFileA, dwCreationDisposition"};

// SetFilePointer moves from the file's start only (FILE_BEGIN), the one way
// the program moves it; FILE_CURRENT and FILE_END fail with
// ERROR_INVALID_PARAMETER and leave the pointer.
inline const KnownDifference StandInMovesFromTheStartOnly = {
    OnStandIn, "the stand-in implements what the program calls",
    "SetFilePointer, dwMoveMethod"};

// SetFileValidData needs a right (SE_MANAGE_VOLUME_NAME) that the program
// never holds on Windows, since the bytes made valid would show what the
// disk held before. The stand-in allocates the blocks as zeros, which shows
// nothing, and grants it.
inline const KnownDifference StandInMakesDataValid = {
    OnStandIn, "its blocks read as zeros, so no right is needed",
    "SetFileValidData, Remarks: the caller must hold "
    "SE_MANAGE_VOLUME_NAME"};

// A file marked for deletion loses its name at once: the stand-in moves it
// into an unnamed file, which the kernel removes at the last close even
// after a kill. Windows keeps the name until then. Taking the mark back
// leaves the file unnamed until MoveFileExA gives it a new name or its
// close gives it its own again, so that a kill in between leaves nothing
// either. In the process that marked it, the stand-in still refuses to
// open the marked name or make it anew, as Windows does.
inline const KnownDifference StandInFreesMarkedNames = {
    OnStandIn,
    "no Linux file system keeps a name that vanishes at the last close, "
    "also after a kill",
    "SetFileInformationByHandle, FILE_DISPOSITION_INFO: the file is deleted "
    "when its last handle closes, and keeps its name until then"};

// Marking moves the file's bytes into a new unnamed file (above), so the
// handle's file index is another one from then on. The program asks for
// the identity of the outputs it replaces, never of its part.
inline const KnownDifference StandInMovesMarkedFiles = {
    OnStandIn, "the marked file is a new, unnamed file",
    "GetFileInformationByHandle, BY_HANDLE_FILE_INFORMATION: the volume's "
    "serial and the file index tell a file for as long as it is open"};

// A rename over a file that another handle holds open: Windows refuses it
// with ERROR_ACCESS_DENIED, whatever that handle shares; a Linux rename
// replaces the name and leaves the open file to its handle. The program
// lets the file it replaces go and tries once more where it is refused.
inline const KnownDifference StandInReplacesOpenFiles = {
    OnStandIn, "a Linux rename over an open file is allowed",
    "MoveFileExA, MOVEFILE_REPLACE_EXISTING; FILE_RENAME_INFO: a file to "
    "replace must not be open, unless POSIX semantics are asked for"};

// SetFileInformationByHandle with FileBasicInfo sets attributes only; a
// time other than zero fails with ERROR_INVALID_PARAMETER and changes
// nothing. The program leaves every time as it is.
inline const KnownDifference StandInSetsNoTimes = {
    OnStandIn, "the stand-in implements what the program calls",
    "FILE_BASIC_INFO: the times given are set, those of zero left"};

// lstrcmpA orders by bytes, where Windows orders by its word sort ("a"
// before "B"). The program asks lstrcmpA for equality only.
inline const KnownDifference StandInComparesBytes = {
    OnStandIn, "the program needs equality only",
    "lstrcmpA, Remarks: the comparison is a word sort, as CompareString's"};

// CreateMutexA says ERROR_ALREADY_EXISTS only for a name this process
// already has a handle to: the name of another process's mutex is a file
// that outlives it, so its being there tells nothing. Windows tells of
// every process's handles. The program does not ask. Nor does the stand-in
// take initial ownership, which the program takes with a wait.
inline const KnownDifference StandInNamesMutexesWithinTheProcess = {
    OnStandIn,
    "the mutex's file stays after its last handle; the program takes the "
    "mutex by a wait",
    "CreateMutexA, Return value: a named mutex that existed before the call "
    "gives ERROR_ALREADY_EXISTS"};

// Values set with RegSetValueExA reach the registry file only at
// RegFlushKey, at the close of a handle they were set through, or at the
// process's next registry call: until then another process does not see
// them, and a process that ends first loses them. Windows has each value
// in the registry as soon as it is set. The program sets the key store's
// three values under its mutex, which every reader takes too, and always
// flushes or closes: one write of the file a run, not three.
inline const KnownDifference StandInWritesValuesAtFlushOrClose = {
    OnStandIn,
    "the registry is one file, replaced whole: the values of one key are "
    "written together",
    "RegSetValueExA, Remarks: the value is in the registry when the call "
    "returns; RegFlushKey only forces it to the disk"};
