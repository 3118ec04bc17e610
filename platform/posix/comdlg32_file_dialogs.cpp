// The common Open and Save choosers, answered from a queue instead of a
// person, with every request recorded as it was made.

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>

#include "headless.h"
#include "user32_reset.h"
#include "user32_windows.h"

namespace {

struct FileAnswer {
    bool chosen;
    std::string path;
};

std::deque<FileAnswer> queuedAnswers;
std::vector<headless::FileDialogRecord> requests;

// The record sizes Windows accepts for OPENFILENAMEA: the original one,
// which the program passes, and the one with the later fields.
const DWORD OriginalRecordSize = 76;
const DWORD LaterRecordSize = 88;

// A filter list is pairs of zero-terminated texts, ended by an empty text.
std::string WholeFilter(LPCSTR filter)
{
    std::string whole;
    if (filter == NULL)
        return whole;
    const char *p = filter;
    while (*p != '\0') {
        size_t length = strlen(p);
        whole.append(p, length + 1);
        p += length + 1;
    }
    return whole + '\0';
}

std::string InitialName(const OPENFILENAMEA &request)
{
    if (request.lpstrFile == NULL || request.nMaxFile == 0)
        return std::string();
    return std::string(request.lpstrFile,
                       strnlen(request.lpstrFile, request.nMaxFile));
}

std::string FullPath(const std::string &path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char here[4096];
    if (getcwd(here, sizeof here) == NULL)
        return path;
    return std::string(here) + "/" + path;
}

std::string FolderOf(const std::string &fullPath)
{
    size_t slash = fullPath.rfind('/');
    return slash == 0 ? std::string("/") : fullPath.substr(0, slash);
}

bool IsFile(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsFolder(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A choice the real chooser would not have let the user make.
bool Refuse(const char *chooser, const std::string &path, const char *why)
{
    user32::RecordFault(std::string(chooser) + " chooser: " + path + " " +
                        why);
    return false;
}

BOOL RunChooser(headless::FileDialogKind kind, LPOPENFILENAMEA request)
{
    const char *chooser =
        kind == headless::FileDialogKind::Open ? "Open" : "Save";
    if (request == NULL)
        return FALSE;
    requests.push_back({kind, request->hwndOwner,
                        request->lpstrTitle ? request->lpstrTitle : "",
                        request->Flags, WholeFilter(request->lpstrFilter),
                        request->nFilterIndex, request->lStructSize,
                        InitialName(*request), request->nMaxFile});

    if (request->lStructSize != OriginalRecordSize &&
        request->lStructSize != LaterRecordSize)
        return FALSE;
    if (request->lpstrFile == NULL || request->nMaxFile == 0)
        return FALSE;
    if (request->hwndOwner != NULL &&
        user32::LiveWindow(request->hwndOwner) == NULL)
        return FALSE;
    if (queuedAnswers.empty())
        return FALSE;
    FileAnswer answer = queuedAnswers.front();
    queuedAnswers.pop_front();
    if (!answer.chosen)
        return FALSE;

    std::string path = FullPath(answer.path);
    if (answer.path.empty())
        return Refuse(chooser, "(no name)", "given as a choice");
    if ((request->Flags & OFN_FILEMUSTEXIST) != 0 && !IsFile(path))
        return Refuse(chooser, path, "does not exist, so it cannot be chosen");
    if ((request->Flags & OFN_PATHMUSTEXIST) != 0 && !IsFolder(FolderOf(path)))
        return Refuse(chooser, path, "is in no folder, so it cannot be chosen");

    // Too long for the buffer: Windows fails and leaves the size the
    // buffer would need in its first two bytes.
    if (path.size() + 1 > request->nMaxFile) {
        if (request->nMaxFile >= 2) {
            WORD needed = (WORD)(path.size() + 1);
            request->lpstrFile[0] = (char)(needed & 0xFF);
            request->lpstrFile[1] = (char)(needed >> 8);
        }
        return FALSE;
    }
    path.copy(request->lpstrFile, path.size());
    request->lpstrFile[path.size()] = '\0';
    size_t nameStart = path.rfind('/') + 1;
    size_t dot = path.rfind('.');
    request->nFileOffset = (WORD)nameStart;
    request->nFileExtension =
        dot != std::string::npos && dot >= nameStart ? (WORD)(dot + 1) : 0;

    // The chosen file's folder becomes the process's current directory.
    if ((request->Flags & OFN_NOCHANGEDIR) == 0 &&
        chdir(FolderOf(path).c_str()) != 0)
        user32::RecordFault(std::string(chooser) +
                            " chooser: cannot change to the folder of " + path);
    return TRUE;
}

} // namespace

void headless_parts::ResetFileDialogs()
{
    queuedAnswers.clear();
    requests.clear();
}

namespace headless {

void QueueFileChoice(const std::string &path)
{
    queuedAnswers.push_back({true, path});
}

void QueueFileCancel()
{
    queuedAnswers.push_back({false, std::string()});
}

const std::vector<FileDialogRecord> &FileDialogs()
{
    return requests;
}

} // namespace headless

extern "C" BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA request)
{
    return RunChooser(headless::FileDialogKind::Open, request);
}

extern "C" BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA request)
{
    return RunChooser(headless::FileDialogKind::Save, request);
}
