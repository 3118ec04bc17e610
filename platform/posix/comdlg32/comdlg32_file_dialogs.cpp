// The common Open and Save choosers: the request is checked as Windows
// checks it, the presentation lets a person choose, and the choice is
// written back into the request.

#include <unistd.h>

#include "user32_presentation.h"
#include "user32_windows.h"

namespace {

// The record sizes Windows accepts for OPENFILENAMEA: the original one,
// which the program passes, and the one with the later fields.
const DWORD OriginalRecordSize = 76;
const DWORD LaterRecordSize = 88;

std::string FolderOf(const std::string &fullPath)
{
    size_t slash = fullPath.rfind('/');
    return slash == 0 ? std::string("/") : fullPath.substr(0, slash);
}

BOOL RunChooser(FileChooserKind kind, LPOPENFILENAMEA request)
{
    const char *chooser = kind == FileChooserKind::Open ? "Open" : "Save";
    if (request == NULL)
        return FALSE;
    if (request->lStructSize != OriginalRecordSize &&
        request->lStructSize != LaterRecordSize)
        return FALSE;
    if (request->lpstrFile == NULL || request->nMaxFile == 0)
        return FALSE;
    if (request->hwndOwner != NULL &&
        user32::LiveWindow(request->hwndOwner) == NULL)
        return FALSE;
    std::string path;
    if (!CurrentPresentation().chooseFile(kind, *request, path) ||
        path.empty() || path[0] != '/')
        return FALSE;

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

extern "C" BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA request)
{
    return RunChooser(FileChooserKind::Open, request);
}

extern "C" BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA request)
{
    return RunChooser(FileChooserKind::Save, request);
}
