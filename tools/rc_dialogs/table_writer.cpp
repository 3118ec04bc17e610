#include "table_writer.h"

#include <stdio.h>

namespace {

const char *KindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::LeftText: return "ControlKind::LeftText";
    case ControlKind::CenterText: return "ControlKind::CenterText";
    case ControlKind::RightText: return "ControlKind::RightText";
    case ControlKind::GroupBox: return "ControlKind::GroupBox";
    case ControlKind::PushButton: return "ControlKind::PushButton";
    case ControlKind::DefaultPushButton:
        return "ControlKind::DefaultPushButton";
    case ControlKind::Edit: return "ControlKind::Edit";
    }
    return "ControlKind::LeftText";
}

// A C++ string literal for any bytes. Octal escapes always take three
// digits, so that a digit after one is never read as part of it.
std::string Literal(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            out += (char)c;
        } else {
            char escape[8];
            snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

std::string Hex(uint32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "0x%08Xu", value);
    return text;
}

std::string Box(int x, int y, int width, int height)
{
    return std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(width) + ", " + std::to_string(height);
}

std::string ControlsName(const DialogDefinition &dialog)
{
    return "Controls" + std::to_string(dialog.id);
}

} // namespace

std::string WriteTable(const std::vector<DialogDefinition> &dialogs,
                       const std::string &scriptName)
{
    std::string out;
    out += "// Generated from " + scriptName +
           " by rc_dialogs at build time. Do not edit:\n"
           "// change the resource script instead.\n"
           "#include \"platform/posix/user32_templates.h\"\n\n"
           "namespace {\n\n"
           // A template without controls still needs an array to point at.
           "const DialogControlTemplate NoControls[1] = {};\n";
    for (const DialogDefinition &dialog : dialogs) {
        if (dialog.controls.empty())
            continue;
        out += "\nconst DialogControlTemplate " + ControlsName(dialog) +
               "[] = {\n";
        for (const ControlDefinition &control : dialog.controls)
            out += "    {" + std::to_string(control.id) + ", " +
                   KindName(control.kind) + ", " + Hex(control.style) + ", " +
                   Hex(control.extendedStyle) + ", " +
                   Box(control.x, control.y, control.width, control.height) +
                   ",\n     " + Literal(control.text) + "},\n";
        out += "};\n";
    }
    out += "\n} // namespace\n\nconst DialogTemplate DialogTemplates[] = {\n";
    for (const DialogDefinition &dialog : dialogs)
        out += "    {" + std::to_string(dialog.id) + ", " + Hex(dialog.style) +
               ", " + Hex(dialog.extendedStyle) + ", " +
               Box(dialog.x, dialog.y, dialog.width, dialog.height) +
               ",\n     " + Literal(dialog.caption) + ", " +
               std::to_string(dialog.fontPointSize) + ", " +
               Literal(dialog.fontName) + ",\n     " +
               (dialog.controls.empty() ? std::string("NoControls")
                                        : ControlsName(dialog)) +
               ", " + std::to_string(dialog.controls.size()) + "},\n";
    if (dialogs.empty())
        out += "    {0, 0, 0, 0, 0, 0, 0, \"\", 0, \"\", NoControls, 0},\n";
    out += "};\n\nconst int DialogTemplateCount = " +
           std::to_string(dialogs.size()) + ";\n";
    return out;
}
