// Dialog units in pixels, from the dialog font's own metrics, the way
// Windows derives a dialog's base units from its font.
#pragma once

#include <gtk/gtk.h>

#include <string>

struct DialogUnits {
    int baseX; // the average width of the 52 letters
    int baseY; // the height of the font
    int X(int units) const { return (units * baseX + 2) / 4; }
    int Y(int units) const { return (units * baseY + 4) / 8; }
};

// The font a template names, as this desktop shows it: "MS Sans Serif"
// and "MS Shell Dlg" become the desktop's own font, and the template's
// point size is scaled by the desktop font's size against GTK's normal
// 10 points (8 points stay 8 at 10, become 12.8 at 16). The caller frees
// it.
PangoFontDescription *DialogFont(const std::string &name, int pointSize);

DialogUnits UnitsOf(GtkWidget *widget, const PangoFontDescription *font);
