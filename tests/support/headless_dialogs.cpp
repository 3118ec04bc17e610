// Windows used by the tests' scripts: each window's script runs where a
// person would use it, then the window is closed if it is still open.

#include <stdio.h>

#include <deque>
#include <map>

#include "user32_windows.h"
#include "headless_parts.h"

namespace {

std::map<int, std::deque<std::function<void(HWND)>>> scripts;
std::vector<headless::DialogRecord> shownDialogs;
std::vector<std::string> faults;

bool TakeScript(int templateId, std::function<void(HWND)> &script)
{
    auto queue = scripts.find(templateId);
    if (queue == scripts.end() || queue->second.empty())
        return false;
    script = queue->second.front();
    queue->second.pop_front();
    return true;
}

} // namespace

void headless_parts::RecordFault(const std::string &fault)
{
    faults.push_back(fault);
}

void headless_parts::ResetDialogs()
{
    scripts.clear();
    shownDialogs.clear();
    faults.clear();
}

// Its user, then one WM_CLOSE; the manager ends by force a window that
// stays open even then.
void headless_parts::RunDialog(HWND window)
{
    int templateId = window->source.id;
    shownDialogs.push_back({templateId, window, window->owner, 0});
    std::function<void(HWND)> script;
    if (TakeScript(templateId, script))
        script(window);
    else
        fprintf(stderr, "kestrine: no window display in this test; "
                        "window %d closes at once.\n",
                templateId);
    if (!window->ended)
        user32::SendToDialog(window, WM_CLOSE, 0, 0);
}

void headless_parts::DestroyWindow(HWND window)
{
    // The newest record of the window: a handle can be reused later on.
    for (size_t i = shownDialogs.size(); i-- > 0;)
        if (shownDialogs[i].window == window) {
            shownDialogs[i].result = window->result;
            return;
        }
    // A window that ended while it was being made was never run.
    shownDialogs.push_back(
        {window->source.id, window, window->owner, window->result});
}

namespace headless {

void OnDialog(int templateId, std::function<void(HWND)> user)
{
    headless_parts::Install();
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
