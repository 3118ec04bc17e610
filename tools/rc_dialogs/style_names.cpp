/*
 * Turns a style's name, as a script spells it, into its number by searching one constant table,
 * whose values come from the platform's own style header rather than being written out again here.
 */
#include "style_names.h"

#include "platform/posix/user32_styles.h"

namespace {

struct StyleName {
    const char *name;
    uint32_t value;
};

// Each name stands here once, so the order of the rows does not affect the result. A style missing
// from this list is reported as unknown, even if the header has a constant for it.
const StyleName Names[] = {
    {"WS_POPUP", styles::WindowPopup},
    {"WS_CHILD", styles::WindowChild},
    {"WS_VISIBLE", styles::WindowVisible},
    {"WS_DISABLED", styles::WindowDisabled},
    {"WS_CAPTION", styles::WindowCaption},
    {"WS_BORDER", styles::WindowBorder},
    {"WS_DLGFRAME", styles::WindowDialogFrame},
    {"WS_VSCROLL", styles::WindowVerticalScroll},
    {"WS_HSCROLL", styles::WindowHorizontalScroll},
    {"WS_SYSMENU", styles::WindowSystemMenu},
    {"WS_GROUP", styles::WindowGroup},
    {"WS_TABSTOP", styles::WindowTabStop},
    {"DS_3DLOOK", styles::DialogThreeDLook},
    {"DS_SETFONT", styles::DialogSetFont},
    {"DS_MODALFRAME", styles::DialogModalFrame},
    {"DS_SETFOREGROUND", styles::DialogSetForeground},
    {"DS_CENTER", styles::DialogCenter},
    {"ES_LEFT", styles::EditLeft},
    {"ES_CENTER", styles::EditCenter},
    {"ES_RIGHT", styles::EditRight},
    {"ES_MULTILINE", styles::EditMultiLine},
    {"ES_AUTOVSCROLL", styles::EditAutoVerticalScroll},
    {"ES_AUTOHSCROLL", styles::EditAutoHorizontalScroll},
    {"ES_NOHIDESEL", styles::EditNoHideSelection},
    {"ES_READONLY", styles::EditReadOnly},
    {"ES_WANTRETURN", styles::EditWantReturn},
    {"SS_LEFT", styles::StaticLeft},
    {"SS_CENTER", styles::StaticCenter},
    {"SS_RIGHT", styles::StaticRight},
    {"BS_PUSHBUTTON", styles::ButtonPush},
    {"BS_DEFPUSHBUTTON", styles::ButtonDefaultPush},
    {"BS_GROUPBOX", styles::ButtonGroupBox},
};

} // namespace

// Writes value only on a match and leaves it untouched otherwise. A style worth 0 still returns
// true, so callers must test the result, not the number.
bool LookUpStyleName(const std::string &name, uint32_t &value)
{
    for (const StyleName &entry : Names) {
        // Compares the characters exactly, case included: "WS_POPUP" matches the first row,
        // "ws_popup" none.
        if (name == entry.name) {
            value = entry.value;
            return true;
        }
    }
    return false;
}
