// The modal loop of the headless dialog manager: DialogBoxParamA runs the
// window's user (a test's script) where Windows would run its message loop.

#include <stdio.h>

#include <deque>
#include <map>

#include "headless.h"
#include "user32_reset.h"
#include "user32_windows.h"

namespace {

std::map<int, std::deque<std::function<void(HWND)>>> scripts;
std::vector<headless::DialogRecord> shownDialogs;
std::vector<std::string> faults;

const INT_PTR DialogFailed = -1;

bool TakeScript(int templateId, std::function<void(HWND)> &script)
{
    auto queue = scripts.find(templateId);
    if (queue == scripts.end() || queue->second.empty())
        return false;
    script = queue->second.front();
    queue->second.pop_front();
    return true;
}

// Until the window has ended: its user, then one WM_CLOSE, then force.
void RunUser(HWND window)
{
    int templateId = window->source->id;
    std::function<void(HWND)> script;
    if (TakeScript(templateId, script))
        script(window);
    else
        fprintf(stderr, "kestrine: this build has no window display yet; "
                        "window %d closes at once.\n",
                templateId);
    if (!window->ended)
        user32::SendToDialog(window, WM_CLOSE, 0, 0);
    if (!window->ended) {
        user32::RecordFault("dialog " + std::to_string(templateId) +
                            " did not end, even on WM_CLOSE; ended by force");
        window->ended = true;
        window->result = DialogFailed;
    }
}

} // namespace

void user32::RecordFault(const std::string &fault)
{
    faults.push_back(fault);
}

void headless_parts::ResetDialogs()
{
    scripts.clear();
    shownDialogs.clear();
    faults.clear();
}

namespace headless {

void OnDialog(int templateId, std::function<void(HWND)> user)
{
    scripts[templateId].push_back(user);
}

const std::vector<DialogRecord> &Dialogs()
{
    return shownDialogs;
}

const std::vector<std::string> &Faults()
{
    return faults;
}

} // namespace headless

extern "C" INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance,
                                          LPCSTR templateName, HWND owner,
                                          DLGPROC procedure, LPARAM param)
{
    // The stand-in has one module, so any instance handle (or none) finds
    // the program's templates; they are known by number only.
    (void)instance;
    uintptr_t name = (uintptr_t)templateName;
    const DialogTemplate *source =
        name <= 0xFFFF ? FindDialogTemplate((int)name) : NULL;
    if (source == NULL) {
        user32::RecordFault("DialogBoxParamA: no dialog template " +
                            (name <= 0xFFFF ? std::to_string(name)
                                            : std::string(templateName)));
        return DialogFailed;
    }
    if (owner != NULL && user32::LiveWindow(owner) == NULL) {
        user32::RecordFault("DialogBoxParamA: dialog " +
                            std::to_string(source->id) +
                            " given an owner that is no window");
        return DialogFailed;
    }
    if (procedure == NULL) {
        user32::RecordFault("DialogBoxParamA: dialog " +
                            std::to_string(source->id) +
                            " given no dialog procedure");
        return DialogFailed;
    }

    HWND__ window;
    user32::BuildWindow(window, *source, procedure, owner);
    window.record = shownDialogs.size();
    shownDialogs.push_back({source->id, &window, owner, 0});
    user32::AddLiveWindow(&window);

    // A modal window keeps its owner from being used until it ends.
    bool ownerWasEnabled = owner != NULL && owner->enabled;
    if (ownerWasEnabled)
        owner->enabled = false;

    user32::SendToDialog(&window, WM_INITDIALOG, 0, param);
    if (!window.ended)
        RunUser(&window);

    if (ownerWasEnabled)
        owner->enabled = true;
    window.destroying = true;
    user32::SendToDialog(&window, WM_DESTROY, 0, 0);
    user32::RemoveLiveWindow(&window);
    shownDialogs[window.record].result = window.result;
    return window.result;
}

extern "C" BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    if (user32::LiveWindow(dialog) == NULL)
        return FALSE;
    // Ending again, as a close handling repeated on WM_DESTROY does, keeps
    // the result the window ended with.
    if (!dialog->ended) {
        dialog->ended = true;
        dialog->result = result;
    }
    return TRUE;
}
