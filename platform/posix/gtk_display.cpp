/*
 * Hands the GTK functions to the program as one Presentation table, which StartGtkDisplay
 * registers once GTK has started.
 */
#include "gtk_display.h"

#include <stdio.h>

#include "gtk_parts.h"

namespace {

void WriteFault(const std::string &fault)
{
    fprintf(stderr, "kestrine: %s\n", fault.c_str());
}

const Presentation display = {
    gtk_parts::RunDialog,  gtk_parts::DestroyWindow,
    gtk_parts::WindowChanged, gtk_parts::MessageBox,
    gtk_parts::ChooseFile, WriteFault,
};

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
    // gtk_init_check reports a missing display instead of ending the process, so the caller can go
    // on without one.
    if (!gtk_init_check(argc, argv))
        return false;
    SetPresentation(&display);
    return true;
}
