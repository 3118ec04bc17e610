// WM_DROPFILES and the shell's two calls that read a drop. On Windows a
// drop is the shell's; here the dialog manager makes it, so it also
// provides "shell32.dll" with those two calls to LoadLibraryA.

#include "user32_drop.h"

#include <algorithm>

#include "kernel32_modules.h"
#include "user32_styles.h"
#include "user32_windows.h"

struct HDROP__ {
    std::vector<std::string> paths;
};

namespace {

const UINT CountAsked = 0xFFFFFFFFu;

std::vector<HDROP> heldDrops;

HDROP HeldDrop(HDROP drop)
{
    auto found = std::find(heldDrops.begin(), heldDrops.end(), drop);
    return found != heldDrops.end() ? drop : NULL;
}

// The count of files for index 0xFFFFFFFF; the length of a name without
// its zero for no buffer; otherwise the name, cut to the buffer as the
// shell does, and the count of characters copied.
UINT WINAPI DragQueryFileA(HDROP drop, UINT index, LPSTR name, UINT size)
{
    if (HeldDrop(drop) == NULL)
        return 0;
    if (index == CountAsked)
        return (UINT)drop->paths.size();
    if (index >= drop->paths.size())
        return 0;
    const std::string &path = drop->paths[index];
    if (name == NULL)
        return (UINT)path.size();
    if (size == 0)
        return 0;
    size_t count = std::min(path.size(), (size_t)size - 1);
    path.copy(name, count);
    name[count] = '\0';
    return (UINT)count;
}

void WINAPI DragFinish(HDROP drop)
{
    if (HeldDrop(drop) == NULL)
        return;
    heldDrops.erase(std::find(heldDrops.begin(), heldDrops.end(), drop));
    delete drop;
}

const kernel32::ModuleCall ShellCalls[] = {
    {"DragQueryFileA", (FARPROC)(void *)DragQueryFileA},
    {"DragFinish", (FARPROC)(void *)DragFinish},
};

} // namespace

namespace user32 {

bool TakesDroppedFiles(HWND window)
{
    return IsUsable(window) &&
           (window->source.extendedStyle & styles::ExtendedAcceptFiles) != 0;
}

bool DropFiles(HWND window, const std::vector<std::string> &paths)
{
    if (paths.empty() || !TakesDroppedFiles(window))
        return false;
    kernel32::ProvideModule("shell32.dll", ShellCalls,
                            sizeof ShellCalls / sizeof ShellCalls[0]);
    HDROP drop = new HDROP__{paths};
    heldDrops.push_back(drop);
    // Posted on Windows; the stand-in's windows have no queue, so it is
    // handed over at once, as the dialog's loop would hand it over.
    SendToDialog(window, WM_DROPFILES, (WPARAM)drop, 0);
    return true;
}

size_t DropsHeld()
{
    return heldDrops.size();
}

} // namespace user32
