// The GTK 3 display of the Linux program: the dialog manager's windows,
// message boxes and file choosers drawn by GTK.
#pragma once

// Opens the display and puts the GTK presentation in place; false, with
// nothing changed, when no display can be opened.
bool StartGtkDisplay(int *argc, char ***argv);
