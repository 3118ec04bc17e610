#include "gtk_display.h"

#include <stdio.h>

#include "gtk_parts.h"
#include "user32_long_work.h"

namespace {

void WriteFault(const std::string &fault)
{
    fprintf(stderr, "kestrine: %s\n", fault.c_str());
}

const Presentation display = {
    gtk_parts::RunDialog,  gtk_parts::DestroyWindow,
    gtk_parts::WindowChanged, gtk_parts::MessageBox,
    gtk_parts::ChooseFile, WriteFault,
    gtk_parts::BringToFront,
    gtk_parts::FocusMoved,
};

const user32::LongWorkDisplay longWork = {gtk_parts::ShowWaitCursor,
                                          gtk_parts::DrawPendingOfWork};

} // namespace

bool StartGtkDisplay(int *argc, char ***argv)
{
    if (!gtk_init_check(argc, argv))
        return false;
    SetPresentation(&display);
    user32::SetLongWorkDisplay(&longWork);
    gtk_parts::StartAttention();
    return true;
}
