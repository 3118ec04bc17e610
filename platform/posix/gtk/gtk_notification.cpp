// The desktop notification of a box whose owner is flashing: a call on the
// session bus's notification service, naming the document the box tells
// of; a click on it brings the owner and its box to the front, with the
// activation token the service gives for that click.
#include "gtk_parts.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace {

const char Service[] = "org.freedesktop.Notifications";
const char ServicePath[] = "/org/freedesktop/Notifications";

// The notifications still shown, each with the window it is for; the
// oldest makes room for a new one.
struct Notification {
    guint32 id;
    HWND owner;
};
Notification shown[8];
int nextShown = 0;
// The token of the click the service tells of just before its action.
gchar *activationToken = NULL;

GDBusConnection *Bus()
{
    static GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, NULL);
    return bus;
}

Notification *NotificationOf(guint32 id)
{
    for (Notification &each : shown)
        if (each.id == id && id != 0)
            return &each;
    return NULL;
}

// The click was a moment ago: on X11 the window manager is given the X
// server's time, which no later action of the user's can precede, so that
// it lets the window take the front.
guint32 TimeOfClick(GtkWindow *window)
{
#ifdef GDK_WINDOWING_X11
    GdkWindow *drawn = gtk_widget_get_window(GTK_WIDGET(window));
    if (drawn != NULL && GDK_IS_X11_WINDOW(drawn))
        return gdk_x11_get_server_time(drawn);
#endif
    return GDK_CURRENT_TIME;
}

// With the click's token, which a Wayland compositor asks for.
void Present(GtkWindow *window)
{
    if (activationToken != NULL)
        gtk_window_set_startup_id(window, activationToken);
    gtk_window_present_with_time(window, TimeOfClick(window));
}

// The owner, then the box over it that waits for an answer, on top.
void BringBack(HWND owner)
{
    GtkWindow *window = gtk_parts::ShownWindow(owner);
    if (window == NULL)
        return;
    Present(window);
    GList *windows = gtk_window_list_toplevels();
    for (GList *each = windows; each != NULL; each = each->next) {
        GtkWindow *box = GTK_WINDOW(each->data);
        if (gtk_window_get_transient_for(box) == window &&
            gtk_widget_get_visible(GTK_WIDGET(box)))
            Present(box);
    }
    g_list_free(windows);
}

// The service's news of a notification of ours: closed, clicked, and the
// token of that click, which comes just before the click itself.
void Signalled(GDBusConnection *, const gchar *, const gchar *, const gchar *,
               const gchar *signal, GVariant *parameters, gpointer)
{
    guint32 id = 0, reason = 0;
    const gchar *text = NULL;
    if (g_strcmp0(signal, "NotificationClosed") == 0 &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        g_variant_get(parameters, "(uu)", &id, &reason);
        if (Notification *closed = NotificationOf(id))
            closed->id = 0;
        return;
    }
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)")))
        return;
    g_variant_get(parameters, "(u&s)", &id, &text);
    Notification *clicked = NotificationOf(id);
    if (clicked == NULL)
        return;
    if (g_strcmp0(signal, "ActivationToken") == 0) {
        g_free(activationToken);
        activationToken = g_strdup(text);
    } else if (g_strcmp0(signal, "ActionInvoked") == 0 &&
               g_strcmp0(text, "default") == 0) {
        BringBack(clicked->owner);
        g_free(activationToken);
        activationToken = NULL;
    }
}

void ListenToService(GDBusConnection *bus)
{
    static bool listening = false;
    if (listening)
        return;
    listening = true;
    g_dbus_connection_signal_subscribe(bus, Service, Service, NULL, ServicePath,
                                       NULL, G_DBUS_SIGNAL_FLAGS_NONE, Signalled,
                                       NULL, NULL);
}

// The service's number for the notification, which its signals name.
void Answered(GObject *bus, GAsyncResult *result, gpointer owner)
{
    GVariant *answer =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, NULL);
    if (answer == NULL)
        return;
    guint32 id = 0;
    g_variant_get(answer, "(u)", &id);
    g_variant_unref(answer);
    shown[nextShown] = {id, (HWND)owner};
    nextShown = (nextShown + 1) % (int)(sizeof shown / sizeof shown[0]);
}

} // namespace

// Sent and not waited for: a desktop without a notification service only
// goes without the notification.
void gtk_parts::Notify(HWND owner, const char *caption, const char *text)
{
    GDBusConnection *bus = Bus();
    if (bus == NULL)
        return;
    ListenToService(bus);
    // The services read a body as markup: a file's name may hold a '<' or
    // an '&'.
    GString *body = g_string_new(NULL);
    gchar *escaped = g_markup_escape_text(text, -1);
    g_string_append(body, escaped);
    g_free(escaped);
    if (const char *document = NotedDocument()) {
        gchar *name = g_filename_display_basename(document);
        escaped = g_markup_escape_text(name, -1);
        g_string_append_printf(body, "\n%s", escaped);
        g_free(escaped);
        g_free(name);
    }
    const gchar *actions[] = {"default", "Show", NULL};
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("kestrine"));
    g_dbus_connection_call(bus, Service, ServicePath, Service, "Notify",
                           g_variant_new("(susss^asa{sv}i)", "Kestrine", 0u, "kestrine",
                                         caption, body->str, actions, &hints, -1),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1,
                           NULL, Answered, (gpointer)owner);
    g_string_free(body, TRUE);
}
