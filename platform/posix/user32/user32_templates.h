// The dialog templates of the program, as the Linux stand-in reads them:
// each one parsed from the DLGTEMPLATEEX that windres compiled from
// resources/kestrine.rc, when a window is made from it, as DialogBoxParamA
// does on Windows.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "win32_posix.h"

// What a control is, from its window class and its type bits.
enum class ControlKind {
    LeftText,
    CenterText,
    RightText,
    GroupBox,
    PushButton,
    DefaultPushButton,
    Edit,
    Other, // a class or a button or static type the manager does not show
};

// Positions and sizes are in dialog units; styles are the complete bits the
// resource compiler stored, WS_CHILD and WS_VISIBLE included.
struct DialogControlTemplate {
    int id; // -1 for a control that has no number
    ControlKind kind;
    DWORD style;
    DWORD extendedStyle;
    short x, y, width, height;
    int classNumber;       // 0x80 button, 0x81 edit, 0x82 static; 0 for a name
    std::string className; // when the class is given by name
    std::string text;
};

struct DialogTemplate {
    int id;
    DWORD style;
    DWORD extendedStyle;
    short x, y, width, height;
    std::string caption;
    int fontPointSize; // 0 when the template sets no font
    int fontWeight;
    bool fontItalic;
    std::string fontName;
    std::vector<DialogControlTemplate> controls;
};

// Parses one DLGTEMPLATEEX. False, with template left in no useful state,
// for bytes that are not a whole extended template.
bool ParseDialogTemplate(const uint8_t *bytes, size_t size,
                         DialogTemplate &parsed);

// The program's template with that number; false when there is none or it
// cannot be read.
bool FindDialogTemplate(int id, DialogTemplate &found);

// The control whose text names an edit field for a screen reader, as on
// Windows: the group box around the field, or else the static text just
// before it in the template's order; -1 for none.
int LabelOfField(const DialogTemplate &source, size_t field);
