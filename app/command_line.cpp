#include "command_line.h"

#include "app_state.h"
#include "texts.h"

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

// Appends one character to a name of MAX_PATH characters, or notes that
// the name is too long.
static void AppendToName(char *name, DWORD &length, char c, bool &tooLong)
{
    if (length + 1 >= MAX_PATH)
        tooLong = true;
    else
        name[length++] = c;
}

// Decodes one argument at p into name (MAX_PATH characters) by the Windows
// rules: 2n backslashes before a quote give n backslashes and the quote
// opens or closes a quoted part; 2n+1 give n backslashes and a literal
// quote; backslashes before anything else are literal. Returns the position
// after the argument and sets tooLong when it did not fit; name then holds
// what did.
static const char *DecodeArgument(const char *p, char *name, bool &tooLong)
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
                AppendToName(name, length, '\\', tooLong);
            if (beforeQuote && backslashes % 2 == 1) {
                AppendToName(name, length, '"', tooLong);
                ++p;
            }
        } else if (*p == '"') {
            quoted = !quoted;
            ++p;
        } else {
            AppendToName(name, length, *p, tooLong);
            ++p;
        }
    }
    name[length] = '\0';
    return p;
}

// Skips the blanks before the next argument; false when none is left.
static bool AtNextArgument(const char **p)
{
    while (IsBlank(**p))
        ++*p;
    return **p != '\0';
}

namespace {

enum OptionMeaning {
    OptionCipher,
    OptionDecipher,
    OptionExportKey,
    OptionImportKey,
    OptionHelp,
    OptionVersion,
    OptionReplace,
    OptionQuiet,
    OptionOutput,
};

struct OptionSpelling {
    const char *word;
    OptionMeaning meaning;
    bool takesName; // the next word, or what follows "=" in the same one
};

const OptionSpelling Options[] = {
    {"--cipher", OptionCipher, false},
    {"--decipher", OptionDecipher, false},
    {"--export-key", OptionExportKey, true},
    {"--import-key", OptionImportKey, true},
    {"--help", OptionHelp, false},
    {"--version", OptionVersion, false},
    {"--replace", OptionReplace, false},
    {"-q", OptionQuiet, false},
    {"--quiet", OptionQuiet, false},
    {"-o", OptionOutput, true},
    {"--output", OptionOutput, true},
};

// The work each of the first four meanings asks for; --help and --version
// are no work, and win over it.
const CommandLineRequest RequestOf[] = {
    CipherFiles, DecipherFiles, ExportKey, ImportKey,
};
static_assert(sizeof RequestOf / sizeof RequestOf[0] == OptionImportKey + 1,
              "one request for each of the meanings up to OptionImportKey");

// One word of the line as the options see it.
struct Word {
    enum Kind { End, FileName, Option, Unknown } kind;
    const OptionSpelling *option;
    // An option's name given in the same word, after "=", or NULL, and
    // whether it was too long to be kept whole.
    const char *attachedName;
    bool attachedTooLong;
};

// How many characters of word spell the start of spelling, up to its end.
int SpelledLength(const char *word, const char *spelling)
{
    int length = 0;
    while (spelling[length] != '\0' && word[length] == spelling[length])
        ++length;
    return spelling[length] == '\0' ? length : -1;
}

// The option a word spells, alone or with "=NAME" after a long one.
const OptionSpelling *FindOption(const char *word, const char **attachedName)
{
    *attachedName = NULL;
    for (const OptionSpelling &option : Options) {
        int length = SpelledLength(word, option.word);
        if (length < 0)
            continue;
        if (word[length] == '\0')
            return &option;
        if (word[length] == '=' && option.takesName && option.word[1] == '-') {
            *attachedName = word + length + 1;
            return &option;
        }
    }
    return NULL;
}

// Decodes the next word at *p into to (MAX_PATH characters) and tells what
// it is; "--" the first time is passed over. A word too long is a file
// name that did not fit, or an unknown option.
Word TakeWord(const char **p, char *to, bool &tooLong)
{
    Word word = {Word::End, NULL, NULL, false};
    for (;;) {
        tooLong = false;
        to[0] = '\0';
        if (!AtNextArgument(p))
            return word;
        *p = DecodeArgument(*p, to, tooLong);
        bool optionLike = !App.CommandLine.OptionsEnded && to[0] == '-' &&
                          to[1] != '\0';
        if (!optionLike) {
            word.kind = Word::FileName;
            return word;
        }
        if (lstrcmpA(to, "--") == 0 && !tooLong) {
            App.CommandLine.OptionsEnded = TRUE;
            continue;
        }
        word.option = FindOption(to, &word.attachedName);
        word.attachedTooLong = tooLong && word.attachedName != NULL;
        if (tooLong && word.attachedName == NULL)
            word.option = NULL;
        word.kind = word.option != NULL ? Word::Option : Word::Unknown;
        return word;
    }
}

// Notes the mistake, the first one only.
CommandLineRequest Mistake(LPCSTR before, const char *word, LPCSTR after)
{
    CommandLineState &line = App.CommandLine;
    if (line.MistakeBefore == NULL && line.MistakeAfter == NULL) {
        line.MistakeBefore = before;
        line.MistakeAfter = after;
        // Every word was decoded into MAX_PATH characters, this one's own
        // buffer among them.
        if (word != line.MistakeWord)
            lstrcpyA(line.MistakeWord, word);
    }
    return UsageMistake;
}

// Takes the name an option is followed by into name, from the same word or
// the next one; false after noting the mistake.
bool TakeOptionName(const char **p, const Word &word, char *name)
{
    bool tooLong = false;
    if (word.attachedName != NULL) {
        lstrcpyA(name, word.attachedName);
        tooLong = word.attachedTooLong;
    } else if (AtNextArgument(p)) {
        *p = DecodeArgument(*p, name, tooLong);
    }
    if (tooLong)
        Mistake("", word.option->word, TextNameAfterTooLong);
    else if (name[0] == '\0')
        Mistake("", word.option->word, TextNeedsName);
    if (tooLong)
        name[0] = '\0';
    return !tooLong && name[0] != '\0';
}

// The words given with the request, as counted by ReadCommandLineRequest.
struct Given {
    const char *request;   // the option that asked for it, or NULL
    const char *replace;   // each option as it was spelled, or NULL
    const char *quiet;
    const char *output;
    DWORD fileNames;
    DWORD streams;
    char firstFileName[MAX_PATH];
};

// Whether what was given goes together, for a request of files or of the key.
CommandLineRequest CheckGiven(CommandLineRequest request, const Given &given)
{
    const char *const needRequest = given.quiet ? given.quiet : given.replace;
    switch (request) {
    case OpenWindow:
        if (needRequest != NULL)
            return Mistake("", needRequest, TextNeedsRequest);
        if (given.output != NULL)
            return Mistake("", given.output, TextNeedsFileRequest);
        if (given.streams > 0)
            return Mistake("", "-", TextNeedsFileRequest);
        return OpenWindow;
    case CipherFiles:
    case DecipherFiles:
        if (given.fileNames == 0)
            return Mistake("", given.request, TextNeedsFiles);
        if (given.output != NULL && given.fileNames > 1)
            return Mistake("", given.output, TextOneInputOnly);
        if (given.streams > 1)
            return Mistake("", "-", TextGivenTwice);
        return request;
    case ExportKey:
    case ImportKey:
        if (given.output != NULL)
            return Mistake("", given.output, TextNeedsFileRequest);
        if (given.fileNames > 0)
            return Mistake(TextUnexpectedName, given.firstFileName, "");
        return request;
    default:
        return request;
    }
}

// Notes an option given with the request; false when it was given before.
bool NoteOnce(const char *&given, const OptionSpelling *option)
{
    if (given != NULL)
        return false;
    given = option->word;
    return true;
}

} // namespace

CommandLineRequest ReadCommandLineRequest(const char *line, BOOL *replace,
                                          const char **files)
{
    *replace = FALSE;
    *files = "";
    CommandLineState &state = App.CommandLine;
    state = CommandLineState();
    if (line == NULL)
        return OpenWindow;
    const char *p = SkipProgramPath(line);
    const char *const words = p;

    Given given = Given();
    CommandLineRequest request = OpenWindow;
    bool help = false, version = false;
    char *const text = state.MistakeWord; // each word, until a mistake
    bool tooLong = false;
    for (Word word = TakeWord(&p, text, tooLong); word.kind != Word::End;
         word = TakeWord(&p, text, tooLong)) {
        if (word.kind == Word::Unknown)
            return Mistake(TextUnknownOption, text, "");
        if (word.kind == Word::FileName) {
            if (given.fileNames++ == 0)
                lstrcpyA(given.firstFileName, text);
            if (IsStreamName(text))
                ++given.streams;
            continue;
        }
        const OptionSpelling *option = word.option;
        bool once = true;
        switch (option->meaning) {
        case OptionReplace:
            once = NoteOnce(given.replace, option);
            break;
        case OptionQuiet:
            once = NoteOnce(given.quiet, option);
            break;
        case OptionOutput:
            once = NoteOnce(given.output, option);
            if (once && !TakeOptionName(&p, word, state.OutputName))
                return UsageMistake;
            break;
        case OptionHelp:
            help = true;
            break;
        case OptionVersion:
            version = true;
            break;
        default:
            once = NoteOnce(given.request, option);
            if (!once && lstrcmpA(given.request, option->word) != 0)
                return Mistake("", option->word, TextSecondRequest);
            request = RequestOf[option->meaning];
            if (once && option->takesName &&
                !TakeOptionName(&p, word, state.KeyFileName))
                return UsageMistake;
            break;
        }
        if (!once)
            return Mistake("", option->word, TextGivenTwice);
    }
    state.MistakeWord[0] = '\0';
    // --help and --version win over everything else, as a user who asks
    // for them wants them whatever else the line says.
    if (help)
        return ShowUsage;
    if (version)
        return ShowVersion;
    request = CheckGiven(request, given);
    if (request == UsageMistake)
        return request;
    *replace = given.replace != NULL;
    state.Quiet = given.quiet != NULL;
    state.OptionsEnded = FALSE;
    if (request == CipherFiles || request == DecipherFiles)
        *files = words;
    return request;
}

BOOL TakeNextFileName(const char **files, BOOL *fits)
{
    *fits = TRUE;
    App.InFileName[0] = '\0';
    for (;;) {
        bool tooLong = false;
        Word word = TakeWord(files, App.InFileName, tooLong);
        if (word.kind == Word::End)
            return FALSE;
        if (word.kind == Word::FileName) {
            if (tooLong) {
                App.InFileName[0] = '\0';
                *fits = FALSE;
            }
            return TRUE;
        }
        // An option's own name, already read with it, is no file to do.
        if (word.kind == Word::Option && word.option->takesName &&
            word.attachedName == NULL && AtNextArgument(files))
            *files = DecodeArgument(*files, App.InFileName, tooLong);
        App.InFileName[0] = '\0';
    }
}

BOOL IsStreamName(LPCSTR name)
{
    return name[0] == '-' && name[1] == '\0';
}

void UsageMistakeLine(char *line)
{
    const CommandLineState &state = App.CommandLine;
    lstrcpyA(line, TextUsageMistakeStart);
    lstrcatA(line, state.MistakeBefore != NULL ? state.MistakeBefore : "");
    lstrcatA(line, state.MistakeWord);
    lstrcatA(line, state.MistakeAfter != NULL ? state.MistakeAfter : "");
    lstrcatA(line, TextSeeHelp);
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
        p = DecodeArgument(p, App.InFileName, lastTooLong);
    }
    // A name that did not fit is never used in part.
    if (lastTooLong) {
        App.InFileName[0] = '\0';
        return FALSE;
    }
    return TRUE;
}
