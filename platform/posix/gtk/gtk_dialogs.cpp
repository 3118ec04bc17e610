// The dialog manager's windows drawn by GTK: each template becomes a window
// of fixed size with its controls placed in dialog units, and what a
// person does with it becomes the messages Windows would send.

#include <gdk/gdkkeysyms.h>

#include <vector>

#include "gtk_parts.h"
#include "gtk_units.h"
#include "user32_styles.h"
#include "user32_windows.h"

namespace {

const WPARAM EditChanged = 0x0300; // EN_CHANGE

struct ShownDialog {
    GtkWidget *window;
    std::vector<GtkWidget *> widgets; // one for each control, NULL for none
    std::vector<GtkWidget *> tabStops; // in the template's order
    bool updating; // the program is changing a text; no EN_CHANGE for it
};

ShownDialog *Shown(HWND window)
{
    return user32::LiveWindow(window) != NULL ? (ShownDialog *)window->display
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

void Command(HWND window, WPARAM command)
{
    if (user32::IsUsable(window))
        user32::SendToDialog(window, WM_COMMAND, command, 0);
}

void Clicked(GtkButton *button, gpointer data)
{
    HWND window = (HWND)data;
    int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "control"));
    Command(window, (WPARAM)(WORD)id);
}

void FieldChanged(GtkEditable *field, gpointer data)
{
    HWND window = (HWND)data;
    ShownDialog *shown = Shown(window);
    int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(field), "control"));
    DialogControl *control = user32::FindControl(window, id);
    if (shown == NULL || control == NULL || shown->updating)
        return;
    control->text = gtk_entry_get_text(GTK_ENTRY(field));
    Command(window, (EditChanged << 16) | (WPARAM)(WORD)id);
}

gboolean CloseAsked(GtkWidget *, GdkEvent *, gpointer data)
{
    HWND window = (HWND)data;
    if (user32::IsUsable(window))
        user32::SendToDialog(window, WM_CLOSE, 0, 0);
    return TRUE; // the window goes only when the program ends it
}

bool IsPushButton(const DialogControl &control)
{
    return control.kind == ControlKind::PushButton ||
           control.kind == ControlKind::DefaultPushButton;
}

// Enter presses the focused push button, otherwise the default one, and
// otherwise gives IDOK.
WPARAM EnterCommand(HWND window, ShownDialog &shown)
{
    GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(shown.window));
    for (size_t i = 0; i < window->controls.size(); ++i)
        if (shown.widgets[i] == focus && IsPushButton(window->controls[i]))
            return (WPARAM)(WORD)window->controls[i].id;
    for (const DialogControl &control : window->controls)
        if (control.kind == ControlKind::DefaultPushButton)
            return (WPARAM)(WORD)control.id;
    return IDOK;
}

void MoveFocus(ShownDialog &shown, bool backwards)
{
    if (shown.tabStops.empty())
        return;
    GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(shown.window));
    size_t count = shown.tabStops.size();
    size_t at = count;
    for (size_t i = 0; i < count; ++i)
        if (shown.tabStops[i] == focus)
            at = i;
    size_t next = at == count ? 0
                  : backwards ? (at + count - 1) % count
                              : (at + 1) % count;
    gtk_widget_grab_focus(shown.tabStops[next]);
}

gboolean KeyPressed(GtkWidget *, GdkEventKey *key, gpointer data)
{
    HWND window = (HWND)data;
    ShownDialog *shown = Shown(window);
    if (shown == NULL)
        return FALSE;
    switch (key->keyval) {
    case GDK_KEY_Escape:
        Command(window, IDCANCEL);
        return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        Command(window, EnterCommand(window, *shown));
        return TRUE;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        MoveFocus(*shown, key->keyval == GDK_KEY_ISO_Left_Tab ||
                              (key->state & GDK_SHIFT_MASK) != 0);
        return TRUE;
    case GDK_KEY_F4:
        // Alt+F4 where no window manager takes it first.
        if ((key->state & GDK_MOD1_MASK) != 0) {
            CloseAsked(NULL, NULL, window);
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
    gchar *css = g_strdup_printf(
        ".kestrine-dialog, .kestrine-dialog * { font-family: \"%s\"; "
        "font-size: %dpt; }\n"
        ".kestrine-dialog button { min-height: 0; min-width: 0; "
        "padding: 0 4px; }\n"
        ".kestrine-dialog entry { min-height: 0; padding-top: 0; "
        "padding-bottom: 0; }\n",
        pango_font_description_get_family(font),
        pango_font_description_get_size(font) / PANGO_SCALE);
    gtk_css_provider_load_from_data(provider, css, -1, NULL);
    g_free(css);
    gtk_style_context_add_provider_for_screen(
        gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
        GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void SetMultiLineText(GtkWidget *view, const std::string &text)
{
    GtkTextBuffer *buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    std::string shown = gtk_parts::Showable(WithoutCarriageReturns(text));
    gtk_text_buffer_set_text(buffer, shown.c_str(), -1);
}

GtkWidget *ShowControl(HWND window, const DialogControl &control)
{
    std::string text = gtk_parts::Showable(control.text);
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
    int number = user32::IconNumber(window->smallIcon);
    GdkPixbuf *picture = number != 0 ? gtk_parts::IconPicture(number, 16)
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
    shown->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow *gtkWindow = GTK_WINDOW(shown->window);
    SetControlNumber(shown->window, source.id);
    gtk_window_set_title(gtkWindow,
                         gtk_parts::Showable(window->caption).c_str());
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
        bool tabStop = (control.style & styles::WindowTabStop) != 0;
        gtk_widget_set_can_focus(FocusWidget(widget),
                                 tabStop || control.kind == ControlKind::Edit);
        if (tabStop)
            shown->tabStops.push_back(FocusWidget(widget));
    }
    g_signal_connect(shown->window, "delete-event", G_CALLBACK(CloseAsked),
                     window);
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
    if (!shown->tabStops.empty())
        gtk_widget_grab_focus(shown->tabStops[0]);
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
                             gtk_parts::Showable(window->caption).c_str());
        SetIcon(window, *shown);
        return;
    }
    size_t index = (size_t)(control - window->controls.data());
    if (index >= shown->widgets.size() || shown->widgets[index] == NULL)
        return;
    GtkWidget *widget = shown->widgets[index];
    std::string text = gtk_parts::Showable(control->text);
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
