// The GTK display's part in long work: the wait cursor over the windows,
// and the drawing that is pending whenever the work lets the windows
// repaint, with no click or key taken meanwhile.

#include "gtk_parts.h"

void gtk_parts::ShowWaitCursor(bool waiting)
{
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

void gtk_parts::DrawPending()
{
    // A grab on a widget that takes nothing: clicks, keys and the close
    // box go to it and are lost, while the windows still draw.
    static GtkWidget *nothing = NULL;
    if (nothing == NULL)
        nothing = gtk_invisible_new();
    gtk_grab_add(nothing);
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    gtk_grab_remove(nothing);
}
