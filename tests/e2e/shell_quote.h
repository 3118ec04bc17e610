// A shell assignment of a text, in $'...' quoting with every byte but the
// plain printable ones written as \xHH, so that line ends, quotes,
// backslashes and dollars come back exactly when bash sources it.
#pragma once

#include <stdio.h>

#include <string>

inline std::string ShellAssignment(const std::string &name,
                                   const std::string &text)
{
    std::string line = name + "=$'";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') {
            line += (char)c;
        } else {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
            line += escaped;
        }
    }
    return line + "'\n";
}
