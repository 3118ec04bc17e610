/*
 * Turns a resource script and the files it includes into one flat token list, with comments gone,
 * conditions decided and macros replaced. ReadScript starts ReadFile at depth 0. Each file is
 * stripped of comments and split into logical lines, and a line is then either handled as a
 * directive or, if the current branch is read, lexed and expanded into the caller's list. An
 * #include calls ReadFile again in the middle of that loop, so included tokens land where the
 * directive stands. Macros and open conditions are shared by all files of one run, so the order of
 * lines decides what a name means.
 */
#include "rc_preprocessor.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <set>

// Gives the prefix for a message about a token, such as "a.rc:12: ". For a token that came out of
// a macro this is the place of use, because Expand rewrites the position.
std::string Where(const Token &token)
{
    return token.file + ":" + std::to_string(token.line) + ": ";
}

namespace {

// Includes nest no deeper than this; deeper means an include loop.
const int MaxIncludeDepth = 16;

// Appends to text without clearing it, so the caller passes an empty string. After a failed read,
// text may hold the part read so far.
bool ReadWholeFile(const std::string &path, std::string &text)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (file == NULL)
        return false;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart and
    // must be asked before the file is closed.
    bool ok = ferror(file) == 0;
    fclose(file);
    return ok;
}

bool FileExists(const std::string &path)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (file == NULL)
        return false;
    fclose(file);
    return true;
}

std::string FolderOf(const std::string &path)
{
    // "res/a.rc" gives "res" and "a.rc" gives ".". "/a.rc" gives an empty string, which is still
    // right once the caller adds "/" and a name.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
                                      : path.substr(0, slash);
}

// Replaces every comment by blanks, keeping its line ends so that line
// numbers stay right. Strings are left alone: "//" may be part of one.
std::string WithoutComments(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // A backslash takes the next character along, so \" does not end the string. A plain
            // line end does, which keeps a missing quote from hiding comments on later lines.
            out += c;
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"' || c == '\n')
                inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            // The loop above stopped on the line end and the for loop will step over it, so it has
            // to be written here.
            if (i < text.size())
                out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i < text.size() &&
                   !(text[i] == '*' && i + 1 < text.size() &&
                     text[i + 1] == '/')) {
                if (text[i] == '\n')
                    out += '\n';
                ++i;
            }
            ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// One line as the directives and the lexer see it, after backslash joins.
struct LogicalLine {
    std::string text;
    int number; // of its first physical line
};

// Splits into lines, joining a line that ends in a backslash to the next.
std::vector<LogicalLine> SplitLines(const std::string &text)
{
    std::vector<LogicalLine> lines;
    LogicalLine current = {"", 1};
    int physical = 1;
    // Runs one step past the text so that a last line without a line end is stored as well.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            std::string &t = current.text;
            // The carriage return has to go before the backslash test, or lines ending in CR LF
            // would never be joined.
            if (!t.empty() && t.back() == '\r')
                t.pop_back();
            // A backslash at the very end of the text has no line to join and stays in place.
            if (!t.empty() && t.back() == '\\' && i < text.size()) {
                t.pop_back();
            } else {
                lines.push_back(current);
                current = LogicalLine{"", physical + 1};
            }
            ++physical;
        } else {
            current.text += text[i];
        }
    }
    return lines;
}

bool IsNameStart(char c)
{
    // The cast matters because isalpha is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    return isalpha((unsigned char)c) || c == '_';
}

bool IsNamePart(char c)
{
    return isalnum((unsigned char)c) || c == '_';
}

// Holds the state of one run. It keeps references to the caller's folder list, token list and
// error string, so all three must outlive it.
class Preprocessor {
public:
    Preprocessor(const std::vector<std::string> &folders, TokenList &out,
                 std::string &error)
        : folders_(folders), out_(out), error_(error)
    {
    }

    bool ReadFile(const std::string &path, int depth);

private:
    // One open #if. The entry is pushed even inside a skipped region, so that each #endif closes
    // its own #if.
    struct Branch {
        bool outerActive; // the lines around this #if are read
        bool active;      // the lines of the current branch are read
        bool taken;       // a branch has been read already
        bool seenElse;
    };

    // Always returns false, so that a caller can store the message and give up in one return
    // statement.
    bool Fail(const std::string &file, int line, const std::string &message)
    {
        error_ = file + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    bool Active() const
    {
        // The innermost entry is enough: its active flag is set only when the lines around it are
        // read too.
        return conditions_.empty() || conditions_.back().active;
    }

    bool Lex(const std::string &text, const std::string &file, int line,
             TokenList &tokens);
    bool LexText(const std::string &text, size_t &at, Token &token,
                 const std::string &file, int line);
    bool Directive(const std::string &text, const std::string &file,
                   int line, int depth);
    bool Include(const std::string &rest, const std::string &file, int line,
                 int depth);
    bool Define(const std::string &rest, const std::string &file, int line);
    bool Conditional(const std::string &name, const std::string &rest,
                   const std::string &file, int line);
    void Expand(const TokenList &in, TokenList &out,
                std::set<std::string> &expanding) const;
    bool Evaluate(const std::string &rest, const std::string &file, int line,
                  bool &value);

    const std::vector<std::string> &folders_;
    TokenList &out_;
    std::string &error_;
    // Bodies are stored unexpanded and replaced at use, so "#define A B" may come before "#define
    // B 1" and A still becomes 1.
    std::map<std::string, TokenList> macros_;
    // A stack with the innermost #if last. It is shared across includes, and ReadFile checks its
    // depth at the end of each file.
    std::vector<Branch> conditions_;
};

// Reads one quoted string into token.text with its escapes resolved. On entry at is on the opening
// quote; on success it is just past the closing one.
bool Preprocessor::LexText(const std::string &text, size_t &at, Token &token,
                           const std::string &file, int line)
{
    token.kind = TokenKind::Text;
    ++at; // the opening quote
    for (;;) {
        if (at >= text.size())
            return Fail(file, line, "string without its closing quote");
        char c = text[at++];
        if (c == '"') {
            // Two quotes in a row stand for one quote inside the text.
            if (at < text.size() && text[at] == '"') {
                token.text += '"';
                ++at;
                continue;
            }
            return true;
        }
        if (c != '\\') {
            token.text += c;
            continue;
        }
        if (at >= text.size())
            return Fail(file, line, "string without its closing quote");
        char e = text[at++];
        switch (e) {
        case 'n': token.text += '\n'; break;
        case 'r': token.text += '\r'; break;
        case 't': token.text += '\t'; break;
        case 'a': token.text += '\a'; break;
        case '\\': token.text += '\\'; break;
        case '"': token.text += '"'; break;
        case '\'': token.text += '\''; break;
        default:
            if (e >= '0' && e <= '7') {
                // One to three octal digits: for \101 the value goes 1, then 1 * 8 + 0 = 8, then 8
                // * 8 + 1 = 65, which is 'A'.
                int value = e - '0';
                for (int n = 1; n < 3 && at < text.size() &&
                                text[at] >= '0' && text[at] <= '7';
                     ++n)
                    value = value * 8 + (text[at++] - '0');
                token.text += (char)value;
            } else {
                return Fail(file, line,
                            std::string("unknown escape \\") + e);
            }
        }
    }
}

// Appends the tokens of one logical line. On failure the tokens before the bad spot stay in the
// list, and error_ is set.
bool Preprocessor::Lex(const std::string &text, const std::string &file,
                       int line, TokenList &tokens)
{
    size_t at = 0;
    while (at < text.size()) {
        char c = text[at];
        if (isspace((unsigned char)c)) {
            ++at;
            continue;
        }
        // Starts out as a Mark; the branches for names, numbers and strings change the kind.
        Token token = {TokenKind::Mark, "", 0, file, line};
        if (IsNameStart(c)) {
            token.kind = TokenKind::Name;
            while (at < text.size() && IsNamePart(text[at]))
                token.text += text[at++];
        } else if (isdigit((unsigned char)c)) {
            token.kind = TokenKind::Number;
            size_t start = at;
            // Only an 0x prefix changes the base. A leading zero does not mean octal here: 010 is
            // ten.
            int base = 10;
            if (c == '0' && at + 1 < text.size() &&
                (text[at + 1] == 'x' || text[at + 1] == 'X')) {
                base = 16;
                at += 2;
            }
            while (at < text.size() &&
                   (base == 16 ? isxdigit((unsigned char)text[at])
                               : isdigit((unsigned char)text[at])))
                ++at;
            token.text = text.substr(start, at - start);
            // The value is kept in 64 bits, so 0x80000000 stays positive instead of turning into a
            // negative int.
            token.number = (long long)strtoull(
                token.text.c_str() + (base == 16 ? 2 : 0), NULL, base);
            // Suffixes such as 10L or 0x80000000u change nothing here.
            while (at < text.size() && strchr("lLuU", text[at]) != NULL)
                ++at;
            // Catches letters stuck to a number, as in 12ab, which would otherwise split quietly
            // into a number and a name.
            if (at < text.size() && IsNamePart(text[at]))
                return Fail(file, line, "malformed number " + token.text);
        } else if (c == '"') {
            if (!LexText(text, at, token, file, line))
                return false;
        } else if (strchr(",|()-+~{}!&", c) != NULL) {
            token.text = std::string(1, c);
            ++at;
        } else {
            return Fail(file, line, std::string("unexpected character '") +
                                        c + "'");
        }
        tokens.push_back(token);
    }
    return true;
}

// Appends in to out with macros replaced, recursing into each replacement. The set expanding holds
// the macros now being replaced: with "#define A B" and "#define B A", A leads to B and back to A,
// which is then passed on as a plain name instead of recursing forever.
void Preprocessor::Expand(const TokenList &in, TokenList &out,
                          std::set<std::string> &expanding) const
{
    for (const Token &token : in) {
        auto macro = token.kind == TokenKind::Name
                         ? macros_.find(token.text)
                         : macros_.end();
        if (macro == macros_.end() || expanding.count(token.text) != 0) {
            out.push_back(token);
            continue;
        }
        // The replacement is reported at the place of use.
        TokenList body = macro->second;
        for (Token &part : body) {
            part.file = token.file;
            part.line = token.line;
        }
        expanding.insert(token.text);
        Expand(body, out, expanding);
        // Removed again so that a later use of the same macro beside this one is still replaced.
        expanding.erase(token.text);
    }
}

bool Preprocessor::Include(const std::string &rest, const std::string &file,
                           int line, int depth)
{
    size_t start = rest.find_first_not_of(" \t");
    // Macros from such a header are therefore not defined here; their names reach the token list
    // as Name tokens for the reader to resolve.
    if (start != std::string::npos && rest[start] == '<')
        return true; // a system header: its names are known already
    if (start == std::string::npos || rest[start] != '"')
        return Fail(file, line, "#include needs a quoted file name");
    size_t end = rest.find('"', start + 1);
    if (end == std::string::npos)
        return Fail(file, line, "#include name without its closing quote");
    std::string name = rest.substr(start + 1, end - start - 1);

    std::vector<std::string> places;
    // The folder of the including file is tried first, then the given folders in order. The first
    // place that can be opened wins, even if reading it then fails.
    places.push_back(FolderOf(file) + "/" + name);
    for (const std::string &folder : folders_)
        places.push_back(folder + "/" + name);
    for (const std::string &place : places)
        if (FileExists(place))
            return ReadFile(place, depth + 1);
    return Fail(file, line, "cannot find included file " + name);
}

bool Preprocessor::Define(const std::string &rest, const std::string &file,
                          int line)
{
    size_t at = rest.find_first_not_of(" \t");
    if (at == std::string::npos || !IsNameStart(rest[at]))
        return Fail(file, line, "#define needs a name");
    size_t end = at;
    while (end < rest.size() && IsNamePart(rest[end]))
        ++end;
    std::string name = rest.substr(at, end - at);
    // A macro with arguments: the script has no use for one, and using it
    // would be reported as an unknown name.
    if (end < rest.size() && rest[end] == '(')
        return true;
    TokenList body;
    if (!Lex(rest.substr(end), file, line, body))
        return false;
    // A second #define of a name replaces the first without complaint. An empty body is stored
    // too, so #ifdef finds the name and its uses vanish.
    macros_[name] = body;
    return true;
}

// The #if expressions a resource script needs: numbers, defined(NAME),
// !, &&, || and parentheses; a name that is no macro counts as 0.
class ConditionExpression {
public:
    // Keeps a reference, so the token list must live until Read is done.
    explicit ConditionExpression(const TokenList &tokens) : tokens_(tokens) {}

    // Succeeds only if every token was used, so leftovers such as "1 2" are refused. Or calls And
    // and And calls Unary, which makes && bind tighter: "1 || 0 && 0" is 1 || (0 && 0), giving 1.
    bool Read(long long &value)
    {
        return Or(value) && at_ == tokens_.size();
    }

private:
    bool IsMark(const char *mark, size_t offset = 0) const
    {
        return at_ + offset < tokens_.size() &&
               tokens_[at_ + offset].kind == TokenKind::Mark &&
               tokens_[at_ + offset].text == mark;
    }

    bool Or(long long &value)
    {
        if (!And(value))
            return false;
        while (IsMark("|") && IsMark("|", 1)) {
            at_ += 2;
            // The right side is parsed even when the left has already settled the result, because
            // at_ must move past its tokens.
            long long right;
            if (!And(right))
                return false;
            value = value || right;
        }
        return true;
    }

    bool And(long long &value)
    {
        if (!Unary(value))
            return false;
        while (IsMark("&") && IsMark("&", 1)) {
            at_ += 2;
            long long right;
            if (!Unary(right))
                return false;
            value = value && right;
        }
        return true;
    }

    bool Unary(long long &value)
    {
        if (at_ >= tokens_.size())
            return false;
        const Token &token = tokens_[at_];
        if (IsMark("!")) {
            ++at_;
            if (!Unary(value))
                return false;
            value = !value;
            return true;
        }
        if (IsMark("(")) {
            ++at_;
            if (!Or(value) || !IsMark(")"))
                return false;
            ++at_;
            return true;
        }
        // The token reference stays valid after this step, since it refers to the list element and
        // not to the position.
        ++at_;
        if (token.kind == TokenKind::Number) {
            value = token.number;
            return true;
        }
        if (token.kind == TokenKind::Name) {
            value = 0;
            return true;
        }
        return false;
    }

    const TokenList &tokens_;
    size_t at_ = 0;
};

// Works out an #if or #elif line in three passes: answer "defined", replace macros, then
// calculate.
bool Preprocessor::Evaluate(const std::string &rest, const std::string &file,
                            int line, bool &value)
{
    TokenList raw;
    if (!Lex(rest, file, line, raw))
        return false;
    // "defined" is answered before any macro is replaced.
    TokenList answered;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].kind != TokenKind::Name || raw[i].text != "defined") {
            answered.push_back(raw[i]);
            continue;
        }
        // Both "defined NAME" and "defined(NAME)" are accepted; nameAt is one or two tokens
        // further on.
        bool parenthesised = i + 1 < raw.size() && raw[i + 1].text == "(";
        size_t nameAt = i + (parenthesised ? 2 : 1);
        if (nameAt >= raw.size() || raw[nameAt].kind != TokenKind::Name ||
            (parenthesised &&
             (nameAt + 1 >= raw.size() || raw[nameAt + 1].text != ")")))
            return Fail(file, line, "malformed defined()");
        // Copies the word "defined" for its position and turns it into a Number. Expand replaces
        // only Name tokens, so the answer passes through untouched.
        Token result = raw[i];
        result.kind = TokenKind::Number;
        result.number = macros_.count(raw[nameAt].text) ? 1 : 0;
        answered.push_back(result);
        // Leaves i on the last token used, and the loop steps past it. For "defined ( A ) && 1",
        // nameAt is 2, i becomes 3, and reading goes on at the first "&".
        i = nameAt + (parenthesised ? 1 : 0);
    }
    TokenList expanded;
    std::set<std::string> expanding;
    Expand(answered, expanded, expanding);
    long long number = 0;
    if (!ConditionExpression(expanded).Read(number))
        return Fail(file, line, "#if expression not understood");
    value = number != 0;
    return true;
}

bool Preprocessor::Conditional(const std::string &name, const std::string &rest,
                             const std::string &file, int line)
{
    if (name == "ifdef" || name == "ifndef" || name == "if") {
        // In a skipped region nothing after the directive is lexed or evaluated, so text there
        // that could not be understood does no harm.
        bool outer = Active();
        bool value = false;
        if (outer && name == "if") {
            if (!Evaluate(rest, file, line, value))
                return false;
        } else if (outer) {
            TokenList tokens;
            if (!Lex(rest, file, line, tokens))
                return false;
            if (tokens.size() != 1 || tokens[0].kind != TokenKind::Name)
                return Fail(file, line, "#" + name + " needs one name");
            value = macros_.count(tokens[0].text) != 0;
            if (name == "ifndef")
                value = !value;
        }
        // For "#if 0" in a region that is read this pushes outerActive true, active false and
        // taken false, which lets a later #elif or #else become the active branch.
        conditions_.push_back({outer, outer && value, value, false});
        return true;
    }
    if (conditions_.empty())
        return Fail(file, line, "#" + name + " without #if");
    Branch &condition = conditions_.back();
    if (name == "endif") {
        conditions_.pop_back();
        return true;
    }
    // Checked after #endif, the one directive still allowed to follow #else.
    if (condition.seenElse)
        return Fail(file, line, "#" + name + " after #else");
    if (name == "else") {
        condition.seenElse = true;
        condition.active = condition.outerActive && !condition.taken;
        condition.taken = true;
        return true;
    }
    // #elif
    bool value = false;
    // The expression is evaluated only if it can matter; once a branch has been taken, a faulty
    // #elif goes unnoticed. In "#if 0", "#elif 1", "#else", the #elif sets active and taken, and
    // the #else then finds taken set and stays off.
    if (condition.outerActive && !condition.taken &&
        !Evaluate(rest, file, line, value))
        return false;
    condition.active = condition.outerActive && !condition.taken && value;
    condition.taken = condition.taken || value;
    return true;
}

// Handles one line whose first visible character is '#'. Blanks may follow the '#', and rest keeps
// the raw text after the name for each handler to read in its own way.
bool Preprocessor::Directive(const std::string &text, const std::string &file,
                             int line, int depth)
{
    size_t at = text.find('#') + 1;
    while (at < text.size() && isspace((unsigned char)text[at]))
        ++at;
    size_t end = at;
    while (end < text.size() && IsNamePart(text[end]))
        ++end;
    std::string name = text.substr(at, end - at);
    std::string rest = text.substr(end);

    // These come before the Active test because nesting must be followed through skipped lines as
    // well.
    if (name == "if" || name == "ifdef" || name == "ifndef" ||
        name == "elif" || name == "else" || name == "endif")
        return Conditional(name, rest, file, line);
    // A lone '#' is accepted as an empty directive, and unknown directives are refused only in
    // lines that are read.
    if (!Active() || name.empty() || name == "pragma")
        return true;
    if (name == "include")
        return Include(rest, file, line, depth);
    if (name == "define")
        return Define(rest, file, line);
    if (name == "undef") {
        TokenList tokens;
        if (!Lex(rest, file, line, tokens) || tokens.size() != 1)
            return Fail(file, line, "#undef needs one name");
        // Erasing a name that was never defined does nothing and is no error.
        macros_.erase(tokens[0].text);
        return true;
    }
    if (name == "error")
        return Fail(file, line, "#error" + rest);
    return Fail(file, line, "unknown directive #" + name);
}

// Reads one file into out_. The script itself has depth 0, so files down to depth 16 are read and
// depth 17 is refused, which stops a header that includes itself without a guard.
bool Preprocessor::ReadFile(const std::string &path, int depth)
{
    if (depth > MaxIncludeDepth) {
        error_ = path + ": included too deeply (an include loop?)";
        return false;
    }
    std::string text;
    if (!ReadWholeFile(path, text)) {
        error_ = path + ": cannot read the file";
        return false;
    }
    // The including file may have conditions open at this point, so the end of the file is
    // compared with this count and not with zero.
    size_t conditionsBefore = conditions_.size();
    int lastLine = 1;
    for (const LogicalLine &line : SplitLines(WithoutComments(text))) {
        lastLine = line.number;
        size_t first = line.text.find_first_not_of(" \t");
        if (first != std::string::npos && line.text[first] == '#') {
            if (!Directive(line.text, path, line.number, depth))
                return false;
            continue;
        }
        // Skipped lines are dropped before lexing, so they may hold characters that Lex would
        // refuse.
        if (!Active())
            continue;
        TokenList raw;
        if (!Lex(line.text, path, line.number, raw))
            return false;
        std::set<std::string> expanding;
        // Each line is expanded as soon as it is read, so a #define or #undef further down does
        // not change it.
        Expand(raw, out_, expanding);
    }
    if (conditions_.size() != conditionsBefore)
        return Fail(path, lastLine, "#if without its #endif");
    return true;
}

} // namespace

// Adds to tokens without clearing it. On failure error is set, and tokens may already hold what
// was read before the bad line.
bool ReadScript(const std::string &path,
                const std::vector<std::string> &includeFolders,
                TokenList &tokens, std::string &error)
{
    Preprocessor preprocessor(includeFolders, tokens, error);
    return preprocessor.ReadFile(path, 0);
}
