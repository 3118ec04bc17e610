// The GTK display's part in an outcome the user did not see: the active
// window, the urgency hint (cleared once the window is active again), the
// desktop notification as a call on the session bus's notification
// service, and the shell's SHAddToRecentDocs as GTK's recent files.
#include "gtk_parts.h"
#include "kernel32_modules.h"

namespace {

void ClearWhenActive(GObject *shown, GParamSpec *, gpointer)
{
    if (gtk_window_is_active(GTK_WINDOW(shown)))
        gtk_window_set_urgency_hint(GTK_WINDOW(shown), FALSE);
}

// A name as the program gives it, relative to the current directory or
// full, as its file: URI.
void WINAPI AddToRecentDocs(UINT flags, LPCVOID path)
{
    if (flags != SHARD_PATHA || path == NULL)
        return;
    const char *name = (const char *)path;
    gchar *folder = g_get_current_dir();
    gchar *full = name[0] == '/' ? g_strdup(name) : g_build_filename(folder, name, NULL);
    g_free(folder);
    gchar *uri = g_filename_to_uri(full, NULL, NULL);
    if (uri != NULL)
        gtk_recent_manager_add_item(gtk_recent_manager_get_default(), uri);
    g_free(uri);
    g_free(full);
}

const kernel32::ModuleCall RecentCalls[] = {
    {"SHAddToRecentDocs", (FARPROC)(void *)AddToRecentDocs},
};

} // namespace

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
    static const char Watched[] = "kestrine-urgency-watched";
    if (g_object_get_data(G_OBJECT(shown), Watched) == NULL) {
        g_signal_connect(shown, "notify::is-active", G_CALLBACK(ClearWhenActive), NULL);
        g_object_set_data(G_OBJECT(shown), Watched, (gpointer)Watched);
    }
    gtk_window_set_urgency_hint(shown, urgent && !gtk_window_is_active(shown));
}

bool gtk_parts::IsUrgent(HWND window)
{
    GtkWindow *shown = gtk_parts::ShownWindow(window);
    return shown != NULL && gtk_window_get_urgency_hint(shown);
}

// Sent and not waited for: a desktop without a notification service only
// goes without the notification.
void gtk_parts::Notify(const char *caption, const char *text)
{
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, NULL);
    if (bus == NULL)
        return;
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("kestrine"));
    g_dbus_connection_call(bus, "org.freedesktop.Notifications",
                           "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "Notify",
                           g_variant_new("(susssasa{sv}i)", "Kestrine", 0u, "kestrine",
                                         caption, text, NULL, &hints, -1),
                           NULL, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, NULL, NULL, NULL);
    g_dbus_connection_flush_sync(bus, NULL, NULL);
    g_object_unref(bus);
}

void gtk_parts::ProvideRecentDocuments()
{
    gtk_parts::Program().provideModule(
        "shell32.dll", RecentCalls, sizeof RecentCalls / sizeof RecentCalls[0]);
}
