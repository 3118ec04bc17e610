// The parts of the GTK display, put together in gtk_display.cpp.
#pragma once

#include <gtk/gtk.h>

#include <string>

// GLib and the Win32 declarations both name TRUE and FALSE, with the same
// values; the Win32 ones are kept.
#undef TRUE
#undef FALSE
#include "gtk_display.h"

namespace gtk_parts {

// The program's calls, as the module's start was handed them: the display
// reaches the program through them alone (gtk_display.cpp). UseProgram
// keeps the table, which must stay valid.
void UseProgram(const DisplayCalls &calls);
const DisplayCalls &Program();

void RunDialog(HWND window);
void DestroyWindow(HWND window);
void WindowChanged(HWND window, const DialogControl *control);
void IconChanged(HWND window);
void FocusMoved(HWND window);
int MessageBox(HWND owner, const char *text, const char *caption,
               UINT flags);
bool ChooseFile(FileChooserKind kind, const OPENFILENAMEA &request,
                std::string &path);

// The GTK window shown for a dialog window, or NULL.
GtkWindow *ShownWindow(HWND window);

// Long work: the wait cursor or the normal one over every window, and the
// drawing that is pending, with no input taken.
void ShowCursor(HCURSOR cursor);
void DrawPending();
// The same while long work runs, with Esc and the close box posted for the
// work to read.
void DrawPendingOfWork();

// Files dropped on the shown window of one that takes them.
void AcceptDroppedFiles(HWND window, GtkWidget *shown);
// SetForegroundWindow: the window to the front, with the keyboard.
void BringToFront(HWND window);
// The dialog window shown as that GTK window, or NULL.
HWND WindowShownAs(GtkWidget *shown);

// The desktop's side of an outcome the user did not see (gtk_attention.cpp).
HWND ActiveWindow();
void SetUrgent(HWND window, bool urgent);
bool IsUrgent(HWND window);
void Notify(const char *caption, const char *text);
// SHAddToRecentDocs, as shell32 gives it, into GTK's recent files.
void ProvideRecentDocuments();

// The program's icon of that number as a picture (the image of its group
// that gdk-pixbuf finds best), or NULL. The caller unrefs it.
GdkPixbuf *IconPicture(int number);

} // namespace gtk_parts
