// From the registry's open command to the Exec line of a desktop entry:
// which program the command names, and how an entry names that program so
// that GIO starts exactly it.
#include <string.h>

#include "shell_association.h"

namespace shell {

namespace {

// What the association itself writes around the program's path.
const char OpenArgumentSuffix[] = "\" \"%1\"";

// Whether the bytes are UTF-8 as GLib takes it: shortest forms only, no
// surrogates, nothing past U+10FFFF.
bool IsUtf8(const std::string &text)
{
    const unsigned char *at = (const unsigned char *)text.data();
    const unsigned char *end = at + text.size();
    while (at < end) {
        unsigned char lead = *at++;
        if (lead < 0x80)
            continue;
        int more;
        unsigned long code;
        if (lead >= 0xc2 && lead <= 0xdf) {
            more = 1;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            more = 2;
            code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            more = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (end - at < more)
            return false;
        for (int i = 0; i < more; ++i, ++at) {
            if ((*at & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (*at & 0x3f);
        }
        if ((more == 2 && code < 0x800) || (more == 3 && code < 0x10000) ||
            (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
            return false;
    }
    return true;
}

} // namespace

std::string ProgramOfCommand(const std::string &command)
{
    const size_t suffix = sizeof OpenArgumentSuffix - 1;
    if (command.size() > suffix + 1 && command[0] == '"' &&
        command.compare(command.size() - suffix, suffix, OpenArgumentSuffix) == 0)
        return command.substr(1, command.size() - suffix - 1);
    if (!command.empty() && command[0] == '"') {
        size_t close = command.find('"', 1);
        return close == std::string::npos ? "" : command.substr(1, close - 1);
    }
    return command.substr(0, command.find(' '));
}

bool ExecProgramText(const std::string &path, std::string *text)
{
    static const char Reserved[] = " \t\n\"'\\><~|&;$*?#()`";
    static const char EscapedInQuotes[] = "\"`$\\";
    // GIO looks for the program before it reads %% back as %, so no
    // spelling of a % in the path names the program.
    if (!IsUtf8(path))
        return false;
    bool quoted = false;
    for (char c : path) {
        if ((unsigned char)c < 0x20 || c == 0x7f || c == '%')
            return false;
        if (strchr(Reserved, c))
            quoted = true;
    }
    std::string argument;
    for (char c : path) {
        if (quoted && strchr(EscapedInQuotes, c))
            argument += '\\';
        argument += c;
    }
    if (quoted)
        argument = "\"" + argument + "\"";
    // The key file reads \\ as one backslash.
    text->clear();
    for (char c : argument) {
        if (c == '\\')
            *text += '\\';
        *text += c;
    }
    return true;
}

std::string ShellQuoted(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace shell
