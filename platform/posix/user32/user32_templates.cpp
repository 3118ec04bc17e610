/*
 * Turns the bytes of an extended dialog template into a DialogTemplate and answers questions about
 * the result. FindDialogTemplate fetches the program's resource by number and hands it to
 * ParseDialogTemplate, which reads the header and then has ReadControl take each control in turn.
 * The fields have no offsets of their own, so every one must be read or skipped in its stored
 * order, even when its value is dropped. LabelOfField works on the parsed controls alone.
 */
#include "user32_templates.h"

#include "user32_resource_reader.h"
#include "user32_resources.h"
#include "user32_styles.h"

namespace {

const uint16_t ExtendedVersion = 1;
const uint16_t ExtendedSignature = 0xFFFF;
const int ButtonClass = 0x80;
const int EditClass = 0x81;
const int StaticClass = 0x82;
const DWORD TypeBits = 0x0F; // the low bits that choose a button or static

ControlKind KindOf(int classNumber, DWORD style)
{
    switch (classNumber) {
    case ButtonClass:
        // The low four bits are one number, not separate flags: style 0x50010001 gives 1, a
        // default push button, while a type such as 3 falls through to Other.
        switch (style & TypeBits) {
        case styles::ButtonPush:
            return ControlKind::PushButton;
        case styles::ButtonDefaultPush:
            return ControlKind::DefaultPushButton;
        case styles::ButtonGroupBox:
            return ControlKind::GroupBox;
        }
        return ControlKind::Other;
    case EditClass:
        return ControlKind::Edit;
    case StaticClass:
        switch (style & TypeBits) {
        case styles::StaticLeft:
            return ControlKind::LeftText;
        case styles::StaticCenter:
            return ControlKind::CenterText;
        case styles::StaticRight:
            return ControlKind::RightText;
        }
        return ControlKind::Other;
    }
    return ControlKind::Other;
}

void ReadControl(ResourceReader &reader, DialogControlTemplate &control)
{
    // The texts and creation data before this control can end at any offset, but its record starts
    // on a multiple of four.
    reader.AlignToDword();
    reader.Dword(); // help context
    control.extendedStyle = reader.Dword();
    control.style = reader.Dword();
    // The cast brings back the sign: 0xFFFF is -1, not 65535.
    control.x = (short)reader.Word();
    control.y = (short)reader.Word();
    control.width = (short)reader.Word();
    control.height = (short)reader.Word();
    control.id = (int)reader.Dword(); // -1, all bits set, for no number
    control.classNumber = reader.NameOrNumber(control.className);
    // A class given by name comes back as -1; it is kept as 0, with the name in className.
    if (control.classNumber < 0)
        control.classNumber = 0;
    std::string titleName;
    int titleNumber = reader.NameOrNumber(titleName);
    // A number as a title names a resource (an icon); it shows no text.
    control.text = titleNumber < 0 ? titleName : std::string();
    uint16_t creationDataSize = reader.Word();
    // Without this skip the next control would be read from the middle of this one's creation
    // data.
    reader.Skip(creationDataSize);
    control.kind = control.classNumber != 0
                       ? KindOf(control.classNumber, control.style)
                       : ControlKind::Other;
}

} // namespace

bool ParseDialogTemplate(const uint8_t *bytes, size_t size,
                         DialogTemplate &parsed)
{
    ResourceReader reader(bytes, size);
    parsed.id = 0;
    uint16_t version = reader.Word();
    uint16_t signature = reader.Word();
    if (reader.Failed() || version != ExtendedVersion ||
        signature != ExtendedSignature)
        return false;
    reader.Dword(); // help context
    parsed.extendedStyle = reader.Dword();
    parsed.style = reader.Dword();
    uint16_t controlCount = reader.Word();
    parsed.x = (short)reader.Word();
    parsed.y = (short)reader.Word();
    parsed.width = (short)reader.Word();
    parsed.height = (short)reader.Word();
    std::string ignored;
    reader.DialogNameOrNumber(ignored); // menu
    reader.DialogNameOrNumber(ignored); // window class
    parsed.caption = reader.Text();
    // The caller's object may hold an earlier template, so the font fields are reset even when
    // none follow.
    parsed.fontPointSize = 0;
    parsed.fontWeight = 0;
    parsed.fontItalic = false;
    parsed.fontName.clear();
    // The font fields are in the bytes only when this style bit is set; reading them without it
    // would eat into the first control.
    if ((parsed.style & styles::DialogSetFont) != 0) {
        parsed.fontPointSize = reader.Word();
        parsed.fontWeight = reader.Word();
        parsed.fontItalic = reader.Byte() != 0;
        reader.Byte(); // character set
        parsed.fontName = reader.Text();
    }
    parsed.controls.clear();
    // Each control takes at least 24 bytes, so a count beyond what the
    // bytes could hold is refused before anything is kept for it.
    if (reader.Failed() || controlCount > reader.Left() / 24 + 1)
        return false;
    // The check above is only a rough limit: with 48 bytes left it lets 3 controls through and
    // refuses 4. The test after each control catches a record that is cut short.
    parsed.controls.resize(controlCount);
    for (DialogControlTemplate &control : parsed.controls) {
        ReadControl(reader, control);
        if (reader.Failed())
            return false;
    }
    return true;
}

bool FindDialogTemplate(int id, DialogTemplate &found)
{
    ResourceBytes bytes;
    // The order matters: bytes is filled only once the lookup has succeeded, and the parser must
    // not see it before that.
    if (id <= 0 || id > 0xFFFF ||
        !FindProgramResource(resource_types::Dialog, id, bytes) ||
        !ParseDialogTemplate(bytes.data, bytes.size, found))
        return false;
    // Set after parsing, because the parser puts 0 here.
    found.id = id;
    return true;
}

namespace {

bool IsStaticText(ControlKind kind)
{
    return kind == ControlKind::LeftText || kind == ControlKind::CenterText ||
           kind == ControlKind::RightText;
}

bool Contains(const DialogControlTemplate &outer,
              const DialogControlTemplate &inner)
{
    // Shared edges count as inside: in a box at x 7 with width 100, a field at x 10 may be up to
    // 97 wide, both ending at 107.
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

} // namespace

// Gives an index into source.controls, not a control's id. The first enclosing group box in
// template order wins, even over a static text directly before the field; a static text further
// back is not considered.
int LabelOfField(const DialogTemplate &source, size_t field)
{
    if (field >= source.controls.size())
        return -1;
    for (size_t i = 0; i < source.controls.size(); ++i)
        if (source.controls[i].kind == ControlKind::GroupBox &&
            Contains(source.controls[i], source.controls[field]))
            return (int)i;
    if (field > 0 && IsStaticText(source.controls[field - 1].kind))
        return (int)field - 1;
    return -1;
}
