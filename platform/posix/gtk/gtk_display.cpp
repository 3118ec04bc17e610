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
};

const user32::LongWorkDisplay longWork = {gtk_parts::ShowWaitCursor,
                                          gtk_parts::DrawPendingOfWork};

} // namespace

std::string gtk_parts::Showable(const std::string &text)
{
    gchar *valid = g_utf8_make_valid(text.c_str(), (gssize)text.size());
    std::string shown = valid;
    g_free(valid);
    return shown;
}

bool StartGtkDisplay(int *argc, char ***argv)
{
    if (!gtk_init_check(argc, argv))
        return false;
    SetPresentation(&display);
    user32::SetLongWorkDisplay(&longWork);
    return true;
}
