#include "command_line.h"

#include "app_state.h"

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The program path: up to the closing quote when it starts with one,
// otherwise up to the first blank. Backslashes and quotes inside it are not
// escapes. Returns where the arguments begin.
static const char *SkipProgramPath(const char *p)
{
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
        return p;
    }
    while (*p != '\0' && !IsBlank(*p))
        ++p;
    return p;
}

// Appends one character to InFileName, or notes that the name is too long.
static void AppendToName(DWORD &length, char c, bool &tooLong)
{
    if (length + 1 >= MAX_PATH)
        tooLong = true;
    else
        App.InFileName[length++] = c;
}

// Decodes one argument at p into InFileName by the Windows rules:
// 2n backslashes before a quote give n backslashes and the quote opens or
// closes a quoted part; 2n+1 give n backslashes and a literal quote;
// backslashes before anything else are literal. Returns the position after
// the argument and sets tooLong when it did not fit.
static const char *DecodeArgument(const char *p, bool &tooLong)
{
    DWORD length = 0;
    bool quoted = false;
    tooLong = false;

    while (*p != '\0' && (quoted || !IsBlank(*p))) {
        if (*p == '\\') {
            DWORD backslashes = 0;
            while (*p == '\\') {
                ++backslashes;
                ++p;
            }
            bool beforeQuote = (*p == '"');
            DWORD kept = beforeQuote ? backslashes / 2 : backslashes;
            for (DWORD i = 0; i < kept; ++i)
                AppendToName(length, '\\', tooLong);
            if (beforeQuote && backslashes % 2 == 1) {
                AppendToName(length, '"', tooLong);
                ++p;
            }
        } else if (*p == '"') {
            quoted = !quoted;
            ++p;
        } else {
            AppendToName(length, *p, tooLong);
            ++p;
        }
    }
    App.InFileName[length] = '\0';
    return p;
}

BOOL ReadCommandLine(const char *line)
{
    App.InFileName[0] = '\0';
    if (line == NULL)
        return TRUE;

    const char *p = SkipProgramPath(line);
    bool lastTooLong = false;
    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (*p == '\0')
            break;
        p = DecodeArgument(p, lastTooLong);
    }
    // A name that did not fit is never used in part.
    if (lastTooLong) {
        App.InFileName[0] = '\0';
        return FALSE;
    }
    return TRUE;
}
