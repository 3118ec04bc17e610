// The GTK display's part in long work: the wait cursor over the windows,
// and the drawing that is pending whenever the work lets the windows
// repaint, with no click or key taken meanwhile; but Esc and the close box
// are posted for the work to read, as they would wait in a window's queue
// on Windows.

#include <gdk/gdkkeysyms.h>

#include "gtk_parts.h"

namespace {

HWND DialogOf(GdkWindow *drawn)
{
    if (drawn == NULL)
        return NULL;
    gpointer widget = NULL;
    gdk_window_get_user_data(gdk_window_get_toplevel(drawn), &widget);
    return widget != NULL ? gtk_parts::WindowShownAs(GTK_WIDGET(widget))
                          : NULL;
}

// Sees every event before GTK, which then drops the input under the grab.
// A close box pressed under the grab is lost to GTK, but not to the work.
void WatchForStop(GdkEvent *event, gpointer)
{
    if (event->type == GDK_KEY_PRESS && event->key.keyval == GDK_KEY_Escape)
        gtk_parts::Program().postMessage(DialogOf(event->key.window),
                                         WM_KEYDOWN, VK_ESCAPE, 0);
    else if (event->type == GDK_DELETE) {
        HWND window = DialogOf(event->any.window);
        if (window != NULL)
            gtk_parts::Program().postMessage(window, WM_CLOSE, 0, 0);
    }
    gtk_main_do_event(event);
}

// What GTK itself puts in place at its start.
void PassToGtk(GdkEvent *event, gpointer)
{
    gtk_main_do_event(event);
}

} // namespace

// The wait cursor is the one cursor of its own; any other is the normal one.
void gtk_parts::ShowCursor(HCURSOR cursor)
{
    bool waiting = cursor == gtk_parts::Program().loadCursor(NULL, IDC_WAIT);
    GdkDisplay *display = gdk_display_get_default();
    GdkCursor *shown =
        waiting ? gdk_cursor_new_from_name(display, "wait") : NULL;
    GList *windows = gtk_window_list_toplevels();
    for (GList *each = windows; each != NULL; each = each->next) {
        GdkWindow *drawn = gtk_widget_get_window(GTK_WIDGET(each->data));
        if (drawn != NULL)
            gdk_window_set_cursor(drawn, shown);
    }
    g_list_free(windows);
    if (shown != NULL)
        g_object_unref(shown);
    gdk_display_flush(display);
}

namespace {

// A grab on a widget that takes nothing: clicks, keys and the close box go
// to it and are lost, while the windows still draw; when watching, Esc and
// the close box are posted first.
void DrawWithInputHeld(bool watchForStop)
{
    static GtkWidget *nothing = NULL;
    if (nothing == NULL)
        nothing = gtk_invisible_new();
    gtk_grab_add(nothing);
    if (watchForStop)
        gdk_event_handler_set(WatchForStop, NULL, NULL);
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    if (watchForStop)
        gdk_event_handler_set(PassToGtk, NULL, NULL);
    gtk_grab_remove(nothing);
}

} // namespace

void gtk_parts::DrawPending()
{
    DrawWithInputHeld(false);
}

// Only the work reads what is posted: a request posted outside it would
// wait for the next work and stop that one.
void gtk_parts::DrawPendingOfWork()
{
    DrawWithInputHeld(true);
}
