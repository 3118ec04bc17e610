#include "gtk_units.h"

#include <strings.h>

namespace {

const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The size GTK gives the desktop's font when nothing sets another, which
// the templates' point sizes stand for, as 96 dpi does on Windows.
const double DesktopNormalSize = 10.0;

// The desktop's own font: its family, "Sans" when it names none, and its
// size in points, the normal size when it gives none in points.
void ReadDesktopFont(std::string &family, double &size)
{
    family = "Sans";
    size = DesktopNormalSize;
    gchar *name = NULL;
    g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, NULL);
    if (name == NULL)
        return;
    PangoFontDescription *desktop = pango_font_description_from_string(name);
    const char *desktopFamily = pango_font_description_get_family(desktop);
    if (desktopFamily != NULL && *desktopFamily != '\0')
        family = desktopFamily;
    int desktopSize = pango_font_description_get_size(desktop);
    if (desktopSize > 0 && !pango_font_description_get_size_is_absolute(desktop))
        size = (double)desktopSize / PANGO_SCALE;
    pango_font_description_free(desktop);
    g_free(name);
}

// The desktop's font as it was at the first window: the CSS that gives every window its font is made then, so
// that the text and the dialog units of every window come from one font.
void DesktopFont(std::string &family, double &size)
{
    static bool known = false;
    static std::string knownFamily;
    static double knownSize;
    if (!known) {
        ReadDesktopFont(knownFamily, knownSize);
        known = true;
    }
    family = knownFamily;
    size = knownSize;
}

} // namespace

PangoFontDescription *DialogFont(const std::string &name, int pointSize)
{
    std::string family;
    double desktopSize;
    DesktopFont(family, desktopSize);
    PangoFontDescription *font = pango_font_description_new();
    bool windowsSans = name.empty() ||
                       strcasecmp(name.c_str(), "MS Sans Serif") == 0 ||
                       strcasecmp(name.c_str(), "MS Shell Dlg") == 0 ||
                       strcasecmp(name.c_str(), "MS Shell Dlg 2") == 0;
    pango_font_description_set_family(font, windowsSans ? family.c_str()
                                                        : name.c_str());
    // The template's size grows with the desktop's font, as on Windows a
    // dialog grows with the DPI; the dialog units follow from this font.
    double size = (pointSize > 0 ? pointSize : 8) * desktopSize /
                  DesktopNormalSize;
    pango_font_description_set_size(font, (int)(size * PANGO_SCALE + 0.5));
    return font;
}

DialogUnits UnitsOf(GtkWidget *widget, const PangoFontDescription *font)
{
    PangoContext *context = gtk_widget_get_pango_context(widget);
    PangoLayout *layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, Letters, -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);

    PangoFontMetrics *metrics = pango_context_get_metrics(context, font, NULL);
    int fontHeight = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) +
                                  pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);

    DialogUnits units;
    // As Windows rounds it: half the width of 26 letters, rounded.
    units.baseX = (width / 26 + 1) / 2;
    units.baseY = fontHeight;
    if (units.baseX < 1)
        units.baseX = 1;
    if (units.baseY < 1)
        units.baseY = 1;
    return units;
}
