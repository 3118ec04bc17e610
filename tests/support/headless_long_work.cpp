// Long work as the display is told of it: the captions the program sets,
// the cursor it shows, and the repaints it lets happen.

#include "user32_windows.h"
#include "headless_parts.h"

namespace {

std::vector<headless::CaptionRecord> captionsSet;
HCURSOR cursorShown = NULL;
std::function<void()> whileDrawing;

} // namespace

// A control's text is the manager's; a script reads it with headless::Text.
void headless_parts::RecordCaption(HWND window, const DialogControl *control)
{
    if (control == NULL)
        captionsSet.push_back(headless::CaptionRecord{window, window->caption});
}

void headless_parts::RecordCursor(HCURSOR cursor)
{
    cursorShown = cursor;
}

void headless_parts::DrawPending()
{
    if (whileDrawing)
        whileDrawing();
}

void headless_parts::ResetLongWork()
{
    whileDrawing = nullptr;
    SetCursor(NULL);
    cursorShown = NULL;
    captionsSet.clear();
    MSG posted;
    while (PeekMessageA(&posted, NULL, 0, 0, PM_REMOVE)) {
    }
}

namespace headless {

const std::vector<CaptionRecord> &CaptionsSet()
{
    headless_parts::Install();
    return captionsSet;
}

HCURSOR CurrentCursor()
{
    headless_parts::Install();
    return cursorShown;
}

void WhileDrawingPending(std::function<void()> hook)
{
    headless_parts::Install();
    whileDrawing = hook;
}

} // namespace headless
