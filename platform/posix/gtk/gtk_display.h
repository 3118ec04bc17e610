// The GTK 3 display of the Linux program: the dialog manager's windows,
// message boxes and file choosers drawn by GTK.
#pragma once

// The module's one entry, by this name: opens the display and puts the
// GTK presentation in place; false, with nothing changed, when no display
// can be opened.
#define START_GTK_DISPLAY "StartGtkDisplay"
typedef bool (*StartDisplayCall)(int *argc, char ***argv);
extern "C" bool StartGtkDisplay(int *argc, char ***argv);
