// The GTK display's part in an outcome the user did not see: the active
// window, and the urgency hint, cleared once the user is back at the
// window or at a box over it.
#include "gtk_parts.h"

namespace {

// The window and every window it stands over: a box that is active means
// the user has seen what waits in its owner.
void ClearWhenActive(GObject *shown, GParamSpec *, gpointer)
{
    if (!gtk_window_is_active(GTK_WINDOW(shown)))
        return;
    for (GtkWindow *each = GTK_WINDOW(shown); each != NULL;
         each = gtk_window_get_transient_for(each))
        gtk_window_set_urgency_hint(each, FALSE);
}

} // namespace

void gtk_parts::WatchForAttention(GtkWindow *shown)
{
    static const char Watched[] = "kestrine-urgency-watched";
    if (g_object_get_data(G_OBJECT(shown), Watched) != NULL)
        return;
    g_signal_connect(shown, "notify::is-active", G_CALLBACK(ClearWhenActive), NULL);
    g_object_set_data(G_OBJECT(shown), Watched, (gpointer)Watched);
}

HWND gtk_parts::ActiveWindow()
{
    HWND active = NULL;
    GList *windows = gtk_window_list_toplevels();
    for (GList *each = windows; each != NULL && active == NULL; each = each->next)
        if (gtk_window_is_active(GTK_WINDOW(each->data)))
            active = gtk_parts::WindowShownAs(GTK_WIDGET(each->data));
    g_list_free(windows);
    return active;
}

void gtk_parts::SetUrgent(HWND window, bool urgent)
{
    GtkWindow *shown = gtk_parts::ShownWindow(window);
    if (shown == NULL)
        return;
    WatchForAttention(shown);
    gtk_window_set_urgency_hint(shown, urgent && !gtk_window_is_active(shown));
}

bool gtk_parts::IsUrgent(HWND window)
{
    GtkWindow *shown = gtk_parts::ShownWindow(window);
    return shown != NULL && gtk_window_get_urgency_hint(shown);
}
