// The dialog templates of the program, as the Linux stand-in holds them.
// The table itself is generated at build time from resources/kestrine.rc,
// so that the resource script stays the one definition of every window.
#pragma once

#include "win32_posix.h"

// The control statements of the resource script that the program uses.
enum class ControlKind {
    LeftText,
    CenterText,
    RightText,
    GroupBox,
    PushButton,
    DefaultPushButton,
    Edit,
};

// Positions and sizes are in dialog units; styles are the complete bits a
// resource compiler stores, WS_CHILD and WS_VISIBLE included.
struct DialogControlTemplate {
    int id; // -1 for a control that has no number
    ControlKind kind;
    DWORD style;
    DWORD extendedStyle;
    short x, y, width, height;
    const char *text;
};

struct DialogTemplate {
    int id;
    DWORD style;
    DWORD extendedStyle;
    short x, y, width, height;
    const char *caption;
    int fontPointSize;
    const char *fontName;
    const DialogControlTemplate *controls;
    int controlCount;
};

// Defined by the generated table.
extern const DialogTemplate DialogTemplates[];
extern const int DialogTemplateCount;

// The template with that number, or NULL.
const DialogTemplate *FindDialogTemplate(int id);
