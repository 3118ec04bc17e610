// MessageBoxA as a modal GTK message dialog over its owner: the caption as
// its title, the warning, information or question icon, and OK or Yes and
// No. As on Windows, a Yes/No box cannot be closed without an answer.

#include <gdk/gdkkeysyms.h>

#include "gtk_parts.h"
#include "gtk_shown_text.h"

namespace {

const UINT ButtonBits = 0x0F;
const UINT IconBits = 0xF0;

struct BoxKind {
    const char *iconName;
    const char *iconText; // what a screen reader says of the icon
};

BoxKind KindOf(UINT flags)
{
    switch (flags & IconBits) {
    case MB_ICONWARNING:
        return {"dialog-warning", "Warning"};
    case MB_ICONINFORMATION:
        return {"dialog-information", "Information"};
    case MB_ICONQUESTION:
        return {"dialog-question", "Question"};
    }
    return {NULL, NULL};
}

// Y and N answer a Yes/No box; Esc does nothing there.
gboolean YesNoKeys(GtkWidget *box, GdkEventKey *key, gpointer)
{
    switch (key->keyval) {
    case GDK_KEY_y:
    case GDK_KEY_Y:
        gtk_dialog_response(GTK_DIALOG(box), IDYES);
        return TRUE;
    case GDK_KEY_n:
    case GDK_KEY_N:
        gtk_dialog_response(GTK_DIALOG(box), IDNO);
        return TRUE;
    case GDK_KEY_Escape:
        return TRUE;
    }
    return FALSE;
}

// A button known on the accessibility bus by its answer, the number of the
// same button in a Windows message box.
void AddButton(GtkWidget *box, const char *label, int answer)
{
    GtkWidget *button = gtk_dialog_add_button(GTK_DIALOG(box), label, answer);
    gchar *number = g_strdup_printf("%d", answer);
    atk_object_set_accessible_id(gtk_widget_get_accessible(button), number);
    g_free(number);
}

gboolean KeepOpen(GtkWidget *, GdkEvent *, gpointer)
{
    return TRUE;
}

} // namespace

int gtk_parts::MessageBox(HWND owner, const char *text, const char *caption,
                          UINT flags)
{
    bool yesNo = (flags & ButtonBits) == MB_YESNO;
    BoxKind kind = KindOf(flags);
    GtkWindow *parent = ShownWindow(owner);
    // Of no GTK message type: GTK would name the box after its type
    // ("Warning") until the caption replaced it, and a screen reader could
    // hear that first. The box is named by its caption, as its title bar
    // is, from the start; the icon says what kind of box it is.
    GtkWidget *box = gtk_message_dialog_new(
        parent,
        (GtkDialogFlags)(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s",
        shown_text::Shown(text).c_str());
    GtkWindow *window = GTK_WINDOW(box);
    gtk_window_set_title(window, shown_text::Shown(caption).c_str());
    AtkObject *boxObject = gtk_widget_get_accessible(box);
    atk_object_set_role(boxObject, ATK_ROLE_ALERT);
    atk_object_set_name(boxObject, shown_text::Shown(caption).c_str());
    if (parent == NULL)
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (kind.iconName != NULL) {
        GtkWidget *icon =
            gtk_image_new_from_icon_name(kind.iconName, GTK_ICON_SIZE_DIALOG);
        atk_object_set_name(gtk_widget_get_accessible(icon), kind.iconText);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), icon);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gtk_widget_show(icon);
    }
    if (yesNo) {
        AddButton(box, "_Yes", IDYES);
        AddButton(box, "_No", IDNO);
        gtk_dialog_set_default_response(GTK_DIALOG(box), IDYES);
        gtk_window_set_deletable(window, FALSE);
        g_signal_connect(box, "key-press-event", G_CALLBACK(YesNoKeys), NULL);
        g_signal_connect(box, "delete-event", G_CALLBACK(KeepOpen), NULL);
    } else {
        AddButton(box, "_OK", IDOK);
        gtk_dialog_set_default_response(GTK_DIALOG(box), IDOK);
    }
    gtk_parts::WatchForAttention(window);
    int answer = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    gtk_parts::ForgetNotedDocument();
    DrawPending(); // gone from the screen before the program goes on
    if (yesNo)
        return answer == IDYES ? IDYES : IDNO;
    return IDOK; // OK, Esc and the close box all give IDOK
}
