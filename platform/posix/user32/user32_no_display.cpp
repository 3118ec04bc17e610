// The presentation of a program that has no display: a window closes at
// once, a message box is written to stderr and answered as a person who
// agrees to nothing would, and a chooser is cancelled.

#include <stdio.h>

#include "user32_presentation.h"
#include "user32_windows.h"

namespace {

const Presentation *current = NULL;

void CloseAtOnce(HWND window)
{
    fprintf(stderr,
            "kestrine: no window display could be opened; "
            "window %d closes at once.\n",
            window->source.id);
    user32::SendToDialog(window, WM_CLOSE, 0, 0);
}

void NothingKept(HWND) {}

void NoFocusShown(HWND) {}

void NothingShown(HWND, const DialogControl *) {}

void NoIconShown(HWND) {}

void NoCursorShown(HCURSOR) {}

void NothingPending() {}

int WriteBox(HWND, const char *text, const char *caption, UINT flags)
{
    fprintf(stderr, "kestrine: %s: %s\n", caption, text);
    return (flags & 0x0F) == MB_YESNO ? IDNO : IDOK;
}

bool Cancel(FileChooserKind, const OPENFILENAMEA &, std::string &)
{
    return false;
}

void WriteFault(const std::string &fault)
{
    fprintf(stderr, "kestrine: %s\n", fault.c_str());
}

const Presentation noDisplay = {
    CloseAtOnce,  NothingKept,   NothingShown,  NoIconShown,
    WriteBox,     Cancel,        WriteFault,    NULL,
    NoFocusShown, NoCursorShown, NothingPending,
    // no desktop: nothing active but what was brought to the front, nothing
    // flashes or is notified
    NULL,         NULL,          NULL,          NULL,
};

} // namespace

void SetPresentation(const Presentation *presentation)
{
    current = presentation;
}

const Presentation &CurrentPresentation()
{
    return current != NULL ? *current : noDisplay;
}

const Presentation &NoDisplayPresentation()
{
    return noDisplay;
}
