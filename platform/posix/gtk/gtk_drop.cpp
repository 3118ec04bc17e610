// Files dropped on a window from a file manager: a window whose template
// takes them (WS_EX_ACCEPTFILES) is as a whole a drop destination for
// text/uri-list, its fields included, which then no longer take dropped
// text of their own. Each file:// URI becomes the file system's path; other
// URIs are left out, and a drop with none left is refused.

#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gtk_parts.h"
#include "user32_drop.h"

namespace {

const char UriList[] = "text/uri-list";

// A file on this machine: no host, or this machine's own name.
bool IsLocalHost(const gchar *host)
{
    if (host == NULL || host[0] == '\0' || strcmp(host, "localhost") == 0)
        return true;
    char own[256];
    return gethostname(own, sizeof own) == 0 &&
           strncmp(own, host, sizeof own) == 0;
}

std::vector<std::string> LocalPaths(GtkSelectionData *data)
{
    std::vector<std::string> paths;
    gchar **uris = gtk_selection_data_get_uris(data);
    for (gchar **uri = uris; uri != NULL && *uri != NULL; ++uri) {
        gchar *host = NULL;
        gchar *path = g_filename_from_uri(*uri, &host, NULL);
        if (path != NULL && IsLocalHost(host))
            paths.push_back(path);
        g_free(path);
        g_free(host);
    }
    g_strfreev(uris);
    return paths;
}

// A window under a modal one, or under the work's hold on all input, takes
// no drop, as it takes no click.
bool TakesDropNow(GtkWidget *widget, HWND window)
{
    GtkWidget *grab = gtk_grab_get_current();
    if (grab != NULL && gtk_widget_get_toplevel(grab) != widget)
        return false;
    return gtk_parts::Program().takesDroppedFiles(window);
}

GdkDragAction ActionFor(GdkDragContext *context)
{
    // Never a move: the file manager would remove the file it moved.
    GdkDragAction offered = gdk_drag_context_get_actions(context);
    if ((offered & GDK_ACTION_COPY) != 0)
        return GDK_ACTION_COPY;
    if ((offered & GDK_ACTION_LINK) != 0)
        return GDK_ACTION_LINK;
    return (GdkDragAction)0;
}

bool Acceptable(GtkWidget *widget, GdkDragContext *context, HWND window)
{
    return TakesDropNow(widget, window) && ActionFor(context) != 0 &&
           gtk_drag_dest_find_target(widget, context, NULL) != GDK_NONE;
}

gboolean DragMotion(GtkWidget *widget, GdkDragContext *context, gint, gint,
                    guint time, gpointer data)
{
    bool acceptable = Acceptable(widget, context, (HWND)data);
    gdk_drag_status(context, acceptable ? ActionFor(context) : (GdkDragAction)0,
                    time);
    return TRUE;
}

gboolean DragDrop(GtkWidget *widget, GdkDragContext *context, gint, gint,
                  guint time, gpointer data)
{
    if (!Acceptable(widget, context, (HWND)data)) {
        gtk_drag_finish(context, FALSE, FALSE, time);
        return TRUE;
    }
    gtk_drag_get_data(widget, context,
                      gtk_drag_dest_find_target(widget, context, NULL), time);
    return TRUE;
}

void DataReceived(GtkWidget *widget, GdkDragContext *context, gint, gint,
                  GtkSelectionData *data, guint, guint time, gpointer window)
{
    std::vector<std::string> paths = LocalPaths(data);
    bool taken = !paths.empty() && TakesDropNow(widget, (HWND)window);
    // The file manager hears the outcome before the program, which may
    // answer with a message, goes on.
    gtk_drag_finish(context, taken, FALSE, time);
    if (taken)
        gtk_parts::Program().dropFiles((HWND)window, paths);
}

// No widget inside takes a drop of its own: an entry would insert the
// URIs as text.
void ForgetOwnDrops(GtkWidget *widget, gpointer)
{
    gtk_drag_dest_unset(widget);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), ForgetOwnDrops, NULL);
}

} // namespace

void gtk_parts::AcceptDroppedFiles(HWND window, GtkWidget *shown)
{
    gtk_container_forall(GTK_CONTAINER(shown), ForgetOwnDrops, NULL);
    static const GtkTargetEntry targets[] = {
        {(gchar *)UriList, 0, 0},
    };
    gtk_drag_dest_set(shown, GTK_DEST_DEFAULT_HIGHLIGHT, targets, 1,
                      (GdkDragAction)(GDK_ACTION_COPY | GDK_ACTION_LINK));
    g_signal_connect(shown, "drag-motion", G_CALLBACK(DragMotion), window);
    g_signal_connect(shown, "drag-drop", G_CALLBACK(DragDrop), window);
    g_signal_connect(shown, "drag-data-received", G_CALLBACK(DataReceived),
                     window);
}

void gtk_parts::BringToFront(HWND window)
{
    GtkWindow *shown = ShownWindow(window);
    if (shown != NULL)
        gtk_window_present_with_time(shown, gtk_get_current_event_time());
}
