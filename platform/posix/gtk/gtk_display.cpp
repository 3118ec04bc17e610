/*
 * Keeps the caller's table of calls, opens the display, then hands back a table of gtk_parts
 * functions through which the program drives its windows.
 */
#include "gtk_display.h"

#include <stdio.h>

#include "gtk_parts.h"

namespace {

const DisplayCalls *ProgramCalls = NULL;

void WriteFault(const std::string &fault)
{
    fprintf(stderr, "kestrine: %s\n", fault.c_str());
}

// Filled by position: the entries must follow the order of Presentation's members.
const Presentation display = {
    gtk_parts::RunDialog,     gtk_parts::DestroyWindow,
    gtk_parts::WindowChanged, gtk_parts::IconChanged,
    gtk_parts::MessageBox,    gtk_parts::ChooseFile,
    WriteFault,               gtk_parts::BringToFront,
    gtk_parts::FocusMoved,    gtk_parts::ShowCursor,
    gtk_parts::DrawPendingOfWork, gtk_parts::ActiveWindow,
    gtk_parts::SetUrgent,     gtk_parts::IsUrgent,
    gtk_parts::Notify,
};

} // namespace

void gtk_parts::UseProgram(const DisplayCalls &calls)
{
    ProgramCalls = &calls;
}

// Needs UseProgram first; until then the pointer is null.
const DisplayCalls &gtk_parts::Program()
{
    return *ProgramCalls;
}

bool StartGtkDisplay(const DisplayCalls *calls, int *argc, char ***argv)
{
    gtk_parts::UseProgram(*calls);
    // Unlike gtk_init, this returns on failure instead of ending the process, so no presentation
    // is set.
    if (!gtk_init_check(argc, argv))
        return false;
    calls->setPresentation(&display);
    gtk_parts::ProvideRecentDocuments();
    return true;
}
