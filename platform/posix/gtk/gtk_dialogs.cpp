// The dialog manager's windows drawn by GTK: each template becomes a window
// of fixed size with its controls placed in dialog units, and what a
// person does with it becomes the messages Windows would send.

#include <gdk/gdkkeysyms.h>

#include <string.h>

#include <vector>

#include "gtk_parts.h"
#include "gtk_shown_text.h"
#include "gtk_units.h"
#include "user32_input.h"
#include "user32_styles.h"
#include "user32_windows.h"

namespace {

struct ShownDialog {
    GtkWidget *window;
    std::vector<GtkWidget *> widgets; // one for each control, NULL for none
    bool updating; // the program is changing a text; no EN_CHANGE for it
    // The bytes a field holds after the edit GTK is making, as its
    // insert-text or delete-text said, until its changed follows.
    std::string edited;
    bool editKnown;
};

ShownDialog *Shown(HWND window)
{
    return gtk_parts::Program().liveWindow(window) != NULL
               ? (ShownDialog *)window->display
               : NULL;
}

// An edit field keeps Windows line ends; GTK wants bare new lines.
std::string WithoutCarriageReturns(const std::string &text)
{
    std::string bare;
    for (char c : text)
        if (c != '\r')
            bare += c;
    return bare;
}

int ControlNumber(GtkWidget *widget)
{
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "control"));
}

void Clicked(GtkButton *button, gpointer data)
{
    gtk_parts::Program().clickControl((HWND)data,
                                      ControlNumber(GTK_WIDGET(button)));
}

// The control of a single-line field that a person is editing, or NULL
// when the program is changing its text.
DialogControl *EditedControl(GtkEditable *field, HWND window,
                             ShownDialog *&shown)
{
    shown = Shown(window);
    if (shown == NULL || shown->updating)
        return NULL;
    return gtk_parts::Program().findControl(window,
                                            ControlNumber(GTK_WIDGET(field)));
}

// Typing and rubbing out are told before they happen, with the places of
// the characters: the bytes of every other character are kept as they
// were, even those that are not UTF-8.
void TextInserted(GtkEditable *field, gchar *text, gint length,
                  gint *position, gpointer data)
{
    ShownDialog *shown;
    DialogControl *control = EditedControl(field, (HWND)data, shown);
    if (control == NULL || *position < 0)
        return;
    shown->edited = shown_text::Inserted(
        control->text, (size_t)*position,
        std::string(text, length < 0 ? strlen(text) : (size_t)length));
    shown->editKnown = true;
}

void TextDeleted(GtkEditable *field, gint from, gint to, gpointer data)
{
    ShownDialog *shown;
    DialogControl *control = EditedControl(field, (HWND)data, shown);
    if (control == NULL || from < 0)
        return;
    shown->edited = shown_text::Deleted(control->text, (size_t)from,
                                        to < 0 ? (size_t)-1 : (size_t)to);
    shown->editKnown = true;
}

void FieldChanged(GtkEditable *field, gpointer data)
{
    HWND window = (HWND)data;
    ShownDialog *shown;
    DialogControl *control = EditedControl(field, window, shown);
    if (control == NULL)
        return;
    std::string now = gtk_entry_get_text(GTK_ENTRY(field));
    // Should GTK have changed the text otherwise than it said, the bytes
    // are mapped back from what it shows now.
    bool known =
        shown->editKnown && shown_text::Shown(shown->edited) == now;
    std::string bytes =
        known ? shown->edited : shown_text::Edited(control->text, now);
    shown->editKnown = false;
    gtk_parts::Program().editControlText(window, control->id, bytes);
}

// The display moved the focus, by a click or by its own doing: the dialog
// manager keeps it.
gboolean FocusedIn(GtkWidget *widget, GdkEvent *, gpointer data)
{
    gtk_parts::Program().focusControl((HWND)data, ControlNumber(widget));
    return FALSE;
}

gboolean CloseAsked(GtkWidget *, GdkEvent *, gpointer data)
{
    gtk_parts::Program().askToClose((HWND)data);
    return TRUE; // the window goes only when the program ends it
}

// The keys the dialog manager decides on; any other goes to the focused
// widget.
gboolean KeyPressed(GtkWidget *, GdkEventKey *key, gpointer data)
{
    HWND window = (HWND)data;
    bool shift = (key->state & GDK_SHIFT_MASK) != 0;
    switch (key->keyval) {
    case GDK_KEY_Escape:
        gtk_parts::Program().pressKey(window, user32::DialogKey::Escape);
        return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        gtk_parts::Program().pressKey(window, user32::DialogKey::Enter);
        return TRUE;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        gtk_parts::Program().pressKey(
            window, key->keyval == GDK_KEY_ISO_Left_Tab || shift
                        ? user32::DialogKey::ShiftTab
                        : user32::DialogKey::Tab);
        return TRUE;
    case GDK_KEY_F4:
        // Alt+F4 where no window manager takes it first.
        if ((key->state & GDK_MOD1_MASK) != 0) {
            gtk_parts::Program().pressKey(window, user32::DialogKey::AltF4);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// The template's font for every widget of windows made from it, and
// controls as small as their dialog units make them.
void StyleWindows(GtkWidget *window, const PangoFontDescription *font)
{
    static GtkCssProvider *provider = NULL;
    gtk_style_context_add_class(gtk_widget_get_style_context(window),
                                "kestrine-dialog");
    if (provider != NULL)
        return;
    provider = gtk_css_provider_new();
    // A point size with a fraction, written the same in every locale.
    char size[G_ASCII_DTOSTR_BUF_SIZE];
    g_ascii_formatd(size, sizeof size, "%.2f",
                    (double)pango_font_description_get_size(font) /
                        PANGO_SCALE);
    gchar *css = g_strdup_printf(
        ".kestrine-dialog, .kestrine-dialog * { font-family: \"%s\"; "
        "font-size: %spt; }\n"
        ".kestrine-dialog button { min-height: 0; min-width: 0; "
        "padding: 0 4px; }\n"
        ".kestrine-dialog entry { min-height: 0; padding-top: 0; "
        "padding-bottom: 0; }\n",
        pango_font_description_get_family(font), size);
    gtk_css_provider_load_from_data(provider, css, -1, NULL);
    g_free(css);
    gtk_style_context_add_provider_for_screen(
        gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
        GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void SetMultiLineText(GtkWidget *view, const std::string &text)
{
    GtkTextBuffer *buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    std::string shown = shown_text::Shown(WithoutCarriageReturns(text));
    gtk_text_buffer_set_text(buffer, shown.c_str(), -1);
}

GtkWidget *ShowControl(HWND window, const DialogControl &control)
{
    std::string text = shown_text::Shown(control.text);
    GtkWidget *widget = NULL;
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
        widget = gtk_button_new_with_label(text.c_str());
        g_signal_connect(widget, "clicked", G_CALLBACK(Clicked), window);
        break;
    case ControlKind::GroupBox:
        widget = gtk_frame_new(text.c_str());
        break;
    case ControlKind::LeftText:
    case ControlKind::CenterText:
    case ControlKind::RightText: {
        widget = gtk_label_new(text.c_str());
        GtkLabel *label = GTK_LABEL(widget);
        gtk_label_set_line_wrap(label, TRUE);
        gtk_label_set_max_width_chars(label, 1); // wrap at the given width
        float across = control.kind == ControlKind::LeftText     ? 0.0f
                       : control.kind == ControlKind::CenterText ? 0.5f
                                                                 : 1.0f;
        gtk_label_set_xalign(label, across);
        gtk_label_set_yalign(label, 0.0f);
        gtk_label_set_justify(label,
                              control.kind == ControlKind::LeftText
                                  ? GTK_JUSTIFY_LEFT
                              : control.kind == ControlKind::CenterText
                                  ? GTK_JUSTIFY_CENTER
                                  : GTK_JUSTIFY_RIGHT);
        break;
    }
    case ControlKind::Edit:
        if ((control.style & styles::EditMultiLine) != 0) {
            GtkWidget *view = gtk_text_view_new();
            GtkTextView *textView = GTK_TEXT_VIEW(view);
            bool readOnly = (control.style & styles::EditReadOnly) != 0;
            gtk_text_view_set_editable(textView, !readOnly);
            gtk_text_view_set_cursor_visible(textView, !readOnly);
            gtk_text_view_set_wrap_mode(textView, GTK_WRAP_WORD_CHAR);
            gtk_text_view_set_left_margin(textView, 2);
            gtk_text_view_set_right_margin(textView, 2);
            SetMultiLineText(view, control.text);
            widget = gtk_scrolled_window_new(NULL, NULL);
            gtk_scrolled_window_set_policy(
                GTK_SCROLLED_WINDOW(widget), GTK_POLICY_NEVER,
                (control.style & styles::WindowVerticalScroll) != 0
                    ? GTK_POLICY_ALWAYS
                    : GTK_POLICY_AUTOMATIC);
            // A scroll bar that is there, as on Windows, not one that
            // shows only under the pointer.
            gtk_scrolled_window_set_overlay_scrolling(
                GTK_SCROLLED_WINDOW(widget), FALSE);
            if ((control.style & styles::WindowBorder) != 0)
                gtk_scrolled_window_set_shadow_type(
                    GTK_SCROLLED_WINDOW(widget), GTK_SHADOW_IN);
            gtk_container_add(GTK_CONTAINER(widget), view);
            g_object_set_data(G_OBJECT(widget), "view", view);
            // The view takes the focus, and says for which control.
            g_object_set_data(G_OBJECT(view), "control",
                              GINT_TO_POINTER(control.id));
        } else {
            widget = gtk_entry_new();
            GtkEntry *entry = GTK_ENTRY(widget);
            gtk_entry_set_has_frame(
                entry, (control.style & styles::WindowBorder) != 0);
            gtk_entry_set_width_chars(entry, 1);
            gtk_entry_set_text(entry, text.c_str());
            gtk_editable_set_editable(
                GTK_EDITABLE(widget),
                (control.style & styles::EditReadOnly) == 0);
            g_signal_connect(widget, "insert-text", G_CALLBACK(TextInserted),
                             window);
            g_signal_connect(widget, "delete-text", G_CALLBACK(TextDeleted),
                             window);
            g_signal_connect(widget, "changed", G_CALLBACK(FieldChanged),
                             window);
        }
        break;
    case ControlKind::Other:
        return NULL;
    }
    g_object_set_data(G_OBJECT(widget), "control",
                      GINT_TO_POINTER(control.id));
    if ((control.style & styles::WindowDisabled) != 0)
        gtk_widget_set_sensitive(widget, FALSE);
    if ((control.style & styles::WindowVisible) == 0)
        gtk_widget_set_no_show_all(widget, TRUE);
    return widget;
}

// The widget that takes the focus for a control.
GtkWidget *FocusWidget(GtkWidget *widget)
{
    GtkWidget *view = (GtkWidget *)g_object_get_data(G_OBJECT(widget), "view");
    return view != NULL ? view : widget;
}

// The field is named by the label's text and says which widget labels it,
// as a person sees it from the screen.
void SetLabel(GtkWidget *field, GtkWidget *label, const std::string &text)
{
    GtkWidget *shownLabel =
        GTK_IS_FRAME(label) ? gtk_frame_get_label_widget(GTK_FRAME(label))
                            : NULL;
    if (shownLabel == NULL)
        shownLabel = label;
    AtkObject *fieldObject = gtk_widget_get_accessible(FocusWidget(field));
    AtkObject *labelObject = gtk_widget_get_accessible(shownLabel);
    atk_object_set_name(fieldObject, shown_text::Shown(text).c_str());
    atk_object_add_relationship(fieldObject, ATK_RELATION_LABELLED_BY,
                                labelObject);
    atk_object_add_relationship(labelObject, ATK_RELATION_LABEL_FOR,
                                fieldObject);
}

// Each control is known on the accessibility bus by its number, as
// GetDlgCtrlID gives it on Windows (-1 for a static text), and each window
// by its template's: that is how the end-to-end tests find them.
void SetControlNumber(GtkWidget *widget, int id)
{
    gchar *number = g_strdup_printf("%d", id);
    atk_object_set_accessible_id(gtk_widget_get_accessible(widget), number);
    g_free(number);
}

void SetIcon(HWND window, ShownDialog &shown)
{
    int number = gtk_parts::Program().iconNumber(window->smallIcon);
    GdkPixbuf *picture = number != 0 ? gtk_parts::IconPicture(number)
                                     : NULL;
    gtk_window_set_icon(GTK_WINDOW(shown.window), picture);
    if (picture != NULL)
        g_object_unref(picture);
}

ShownDialog *Show(HWND window)
{
    const DialogTemplate &source = window->source;
    ShownDialog *shown = new ShownDialog();
    shown->updating = false;
    shown->editKnown = false;
    shown->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow *gtkWindow = GTK_WINDOW(shown->window);
    SetControlNumber(shown->window, source.id);
    gtk_window_set_title(gtkWindow,
                         shown_text::Shown(window->caption).c_str());
    gtk_window_set_resizable(gtkWindow, FALSE);
    gtk_window_set_deletable(
        gtkWindow, (source.style & styles::WindowSystemMenu) != 0);
    gtk_window_set_position(gtkWindow, GTK_WIN_POS_CENTER);
    GtkWindow *owner = gtk_parts::ShownWindow(window->owner);
    if (owner != NULL) {
        gtk_window_set_transient_for(gtkWindow, owner);
        gtk_window_set_modal(gtkWindow, TRUE);
        gtk_window_set_position(gtkWindow, GTK_WIN_POS_CENTER_ON_PARENT);
        // An owned window is the desktop's kind of dialog; one with no
        // owner is the program's own window, in the task bar.
        gtk_window_set_type_hint(gtkWindow, GDK_WINDOW_TYPE_HINT_DIALOG);
        atk_object_set_role(gtk_widget_get_accessible(shown->window),
                            ATK_ROLE_DIALOG);
    }

    PangoFontDescription *font =
        DialogFont(source.fontName, source.fontPointSize);
    StyleWindows(shown->window, font);
    DialogUnits units = UnitsOf(shown->window, font);
    pango_font_description_free(font);

    GtkWidget *area = gtk_fixed_new();
    gtk_widget_set_size_request(area, units.X(source.width),
                                units.Y(source.height));
    gtk_container_add(GTK_CONTAINER(shown->window), area);
    for (size_t i = 0; i < window->controls.size(); ++i) {
        const DialogControl &control = window->controls[i];
        const DialogControlTemplate &place = source.controls[i];
        GtkWidget *widget = ShowControl(window, control);
        shown->widgets.push_back(widget);
        if (widget == NULL)
            continue;
        SetControlNumber(FocusWidget(widget), control.id);
        gtk_widget_set_size_request(widget, units.X(place.width),
                                    units.Y(place.height));
        gtk_fixed_put(GTK_FIXED(area), widget, units.X(place.x),
                      units.Y(place.y));
        // Which control has the focus, and where Tab takes it, is the
        // dialog manager's to say; the display only reports a click.
        bool takesFocus = gtk_parts::Program().takesFocus(control);
        gtk_widget_set_can_focus(FocusWidget(widget), takesFocus);
        if (takesFocus)
            g_signal_connect(FocusWidget(widget), "focus-in-event",
                             G_CALLBACK(FocusedIn), window);
    }
    for (size_t i = 0; i < window->controls.size(); ++i) {
        int label = window->controls[i].kind == ControlKind::Edit
                        ? gtk_parts::Program().labelOfField(source, i)
                        : -1;
        if (label >= 0 && shown->widgets[i] != NULL &&
            shown->widgets[label] != NULL)
            SetLabel(shown->widgets[i], shown->widgets[label],
                     window->controls[label].text);
    }
    g_signal_connect(shown->window, "delete-event", G_CALLBACK(CloseAsked),
                     window);
    g_object_set_data(G_OBJECT(shown->window), "kestrine-window", window);
    if ((source.extendedStyle & styles::ExtendedAcceptFiles) != 0)
        gtk_parts::AcceptDroppedFiles(window, shown->window);
    g_signal_connect(shown->window, "key-press-event",
                     G_CALLBACK(KeyPressed), window);
    window->display = shown;
    SetIcon(window, *shown);
    return shown;
}

void SetOwnerSensitive(HWND owner)
{
    GtkWindow *shownOwner = gtk_parts::ShownWindow(owner);
    if (shownOwner != NULL)
        gtk_widget_set_sensitive(GTK_WIDGET(shownOwner), owner->enabled);
}

} // namespace

HWND gtk_parts::WindowShownAs(GtkWidget *shown)
{
    HWND window = (HWND)g_object_get_data(G_OBJECT(shown), "kestrine-window");
    return gtk_parts::Program().liveWindow(window);
}

GtkWindow *gtk_parts::ShownWindow(HWND window)
{
    ShownDialog *shown = Shown(window);
    return shown != NULL ? GTK_WINDOW(shown->window) : NULL;
}

void gtk_parts::RunDialog(HWND window)
{
    ShownDialog *shown = Show(window);
    SetOwnerSensitive(window->owner);
    gtk_widget_show_all(shown->window);
    gtk_window_set_focus_visible(GTK_WINDOW(shown->window), TRUE);
    gtk_parts::FocusMoved(window);
    gtk_window_present(GTK_WINDOW(shown->window));
    while (!window->ended)
        gtk_main_iteration();
}

void gtk_parts::DestroyWindow(HWND window)
{
    ShownDialog *shown = Shown(window);
    if (shown == NULL)
        return;
    SetOwnerSensitive(window->owner);
    window->display = NULL;
    gtk_widget_destroy(shown->window);
    delete shown;
    // The window goes from the screen before the program goes on; input
    // waits for the owner's own loop, as on Windows.
    gtk_parts::DrawPending();
}

void gtk_parts::WindowChanged(HWND window, const DialogControl *control)
{
    ShownDialog *shown = Shown(window);
    if (shown == NULL)
        return;
    if (control == NULL) {
        gtk_window_set_title(GTK_WINDOW(shown->window),
                             shown_text::Shown(window->caption).c_str());
        return;
    }
    size_t index = (size_t)(control - window->controls.data());
    if (index >= shown->widgets.size() || shown->widgets[index] == NULL)
        return;
    GtkWidget *widget = shown->widgets[index];
    std::string text = shown_text::Shown(control->text);
    shown->updating = true;
    if (GTK_IS_ENTRY(widget))
        gtk_entry_set_text(GTK_ENTRY(widget), text.c_str());
    else if (g_object_get_data(G_OBJECT(widget), "view") != NULL)
        SetMultiLineText(FocusWidget(widget), control->text);
    else if (GTK_IS_BUTTON(widget))
        gtk_button_set_label(GTK_BUTTON(widget), text.c_str());
    else if (GTK_IS_FRAME(widget))
        gtk_frame_set_label(GTK_FRAME(widget), text.c_str());
    else if (GTK_IS_LABEL(widget))
        gtk_label_set_text(GTK_LABEL(widget), text.c_str());
    shown->updating = false;
}

void gtk_parts::IconChanged(HWND window)
{
    ShownDialog *shown = Shown(window);
    if (shown != NULL)
        SetIcon(window, *shown);
}

void gtk_parts::FocusMoved(HWND window)
{
    ShownDialog *shown = Shown(window);
    if (shown == NULL)
        return;
    const DialogControl *focused = gtk_parts::Program().focusedControl(window);
    GtkWidget *widget =
        focused != NULL
            ? shown->widgets[(size_t)(focused - window->controls.data())]
            : NULL;
    if (widget != NULL)
        gtk_widget_grab_focus(FocusWidget(widget));
    else
        gtk_window_set_focus(GTK_WINDOW(shown->window), NULL);
    // A window that has its input back is the one the keys go to again.
    if (!gtk_window_is_active(GTK_WINDOW(shown->window)) &&
        gtk_widget_get_visible(shown->window))
        gtk_window_present(GTK_WINDOW(shown->window));
}
