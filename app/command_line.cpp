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

// Skips the blanks before the next argument; false when none is left.
static bool AtNextArgument(const char **p)
{
    while (IsBlank(**p))
        ++*p;
    return **p != '\0';
}

// Whether the next argument is the word, moving past it when it is.
static bool TakeWord(const char **p, const char *word)
{
    const char *at = *p;
    bool tooLong = false;
    if (!AtNextArgument(&at))
        return false;
    const char *after = DecodeArgument(at, tooLong);
    bool same = !tooLong && lstrcmpA(App.InFileName, word) == 0;
    App.InFileName[0] = '\0';
    if (same)
        *p = after;
    return same;
}

CommandLineRequest ReadCommandLineRequest(const char *line, BOOL *replace,
                                          const char **files)
{
    *replace = FALSE;
    *files = "";
    if (line == NULL)
        return OpenWindow;
    const char *p = SkipProgramPath(line);
    // --help and --version count alone only, so that a file of either
    // name beside another one is still taken as a name.
    if (TakeWord(&p, "--help"))
        return AtNextArgument(&p) ? OpenWindow : ShowUsage;
    if (TakeWord(&p, "--version"))
        return AtNextArgument(&p) ? OpenWindow : ShowVersion;
    *replace = TakeWord(&p, "--replace");
    CommandLineRequest request = TakeWord(&p, "--cipher")     ? CipherFiles
                                 : TakeWord(&p, "--decipher") ? DecipherFiles
                                                              : OpenWindow;
    if (!*replace && request == DecipherFiles)
        *replace = TakeWord(&p, "--replace");
    if (request == OpenWindow && !*replace)
        return OpenWindow;
    if (request != DecipherFiles && *replace)
        return UsageMistake;
    if (!AtNextArgument(&p))
        return UsageMistake;
    *files = p;
    return request;
}

BOOL TakeNextFileName(const char **files, BOOL *fits)
{
    *fits = TRUE;
    App.InFileName[0] = '\0';
    if (!AtNextArgument(files))
        return FALSE;
    bool tooLong = false;
    *files = DecodeArgument(*files, tooLong);
    if (tooLong) {
        App.InFileName[0] = '\0';
        *fits = FALSE;
    }
    return TRUE;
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
