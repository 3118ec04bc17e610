/*
 * Turns the token list of a resource script into dialog definitions, by recursive descent with one
 * cursor that only moves forward. The loop over resources reads each dialog template with its
 * options and controls, and steps over the other kinds of resource it knows, since the cursor must
 * land exactly on the start of the next one. Each reading method expects the cursor on the first
 * token of its piece and on success leaves it just past the last. On an error it stores a message
 * with the place in the script and returns false, which callers pass straight up, so the first
 * error ends the run.
 */
#include "rc_dialog_reader.h"

#include "platform/posix/user32_styles.h"
#include "style_names.h"

namespace {

// How each control statement fills in its style: the bits it has when the
// statement gives no style, and the bits a given style is added to. These
// are windres's rules, so that both programs get the same windows.
struct ControlStatement {
    const char *name;
    ControlKind kind;
    // False for a statement that begins with its number, as EDITTEXT does; the control's text then
    // stays empty.
    bool hasText;
    uint32_t defaultStyle;
    // A given style list is read onto these bits, so its NOT can take them away again.
    uint32_t baseStyle;
};

// The two styles differ for the three static texts: a plain LTEXT gets StaticLeft and WindowGroup,
// but one with a style list starts from StaticLeft alone and begins a group only if the list says
// so. For the other statements both columns must stay alike.
const ControlStatement ControlStatements[] = {
    {"LTEXT", ControlKind::LeftText, true,
     styles::StaticLeft | styles::WindowGroup, styles::StaticLeft},
    {"CTEXT", ControlKind::CenterText, true,
     styles::StaticCenter | styles::WindowGroup, styles::StaticCenter},
    {"RTEXT", ControlKind::RightText, true,
     styles::StaticRight | styles::WindowGroup, styles::StaticRight},
    {"GROUPBOX", ControlKind::GroupBox, true, styles::ButtonGroupBox,
     styles::ButtonGroupBox},
    {"PUSHBUTTON", ControlKind::PushButton, true,
     styles::ButtonPush | styles::WindowTabStop,
     styles::ButtonPush | styles::WindowTabStop},
    {"DEFPUSHBUTTON", ControlKind::DefaultPushButton, true,
     styles::ButtonDefaultPush | styles::WindowTabStop,
     styles::ButtonDefaultPush | styles::WindowTabStop},
    {"EDITTEXT", ControlKind::Edit, false,
     styles::EditLeft | styles::WindowBorder | styles::WindowTabStop,
     styles::EditLeft | styles::WindowBorder | styles::WindowTabStop},
};

// Joined to the start bits of a control whether or not it gives a style, so a control is hidden
// only when its list takes the visible bit away with NOT.
const uint32_t EveryControl = styles::WindowChild | styles::WindowVisible;
// Stands in for a missing STYLE only; a STYLE statement replaces it whole, and none of these bits
// are added to it.
const uint32_t DefaultDialogStyle =
    styles::WindowPopup | styles::WindowBorder | styles::WindowSystemMenu;

// Resources held in a file named on the same line.
const char *const FileResourceTypes[] = {"ICON",   "BITMAP", "CURSOR",
                                         "FONT",   "HTML",   "MESSAGETABLE",
                                         "RCDATA", "MANIFEST"};
// Resources with options and then a BEGIN ... END block.
const char *const BlockResourceTypes[] = {
    "MENU",   "MENUEX",      "ACCELERATORS", "VERSIONINFO", "DLGINIT",
    "RCDATA", "TEXTINCLUDE", "TOOLBAR",      "DESIGNINFO"};
// Words that may stand between a resource's type and its data. They have no effect on the result
// and are passed over.
const char *const MemoryOptions[] = {"MOVEABLE", "FIXED",      "PURE",
                                     "IMPURE",   "PRELOAD",    "LOADONCALL",
                                     "DISCARDABLE", "NONDISCARDABLE"};

// The array is taken by reference so that its length is deduced: a name can be added to a list
// without a count to update. The match is exact, case included.
template <size_t N>
bool IsOneOf(const std::string &name, const char *const (&names)[N])
{
    for (const char *candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// Holds the cursor and the caller's objects for one pass over the tokens. It keeps references, so
// the token list, the dialogs and the error text must outlive it.
class DialogReader {
public:
    DialogReader(const TokenList &tokens,
                 std::vector<DialogDefinition> &dialogs, std::string &error)
        : tokens_(tokens), dialogs_(dialogs), error_(error)
    {
    }

    bool ReadAll();

private:
    bool AtEnd() const { return at_ >= tokens_.size(); }

    // The kind is compared as well as the text, so a caption "END" in quotes does not pass for the
    // END of a block.
    bool IsName(const char *name, size_t offset = 0) const
    {
        return at_ + offset < tokens_.size() &&
               tokens_[at_ + offset].kind == TokenKind::Name &&
               tokens_[at_ + offset].text == name;
    }

    bool IsMark(const char *mark) const
    {
        return !AtEnd() && tokens_[at_].kind == TokenKind::Mark &&
               tokens_[at_].text == mark;
    }

    bool IsBlockStart() const { return IsName("BEGIN") || IsMark("{"); }
    bool IsBlockEnd() const { return IsName("END") || IsMark("}"); }

    bool Fail(const std::string &message) { return FailAt(at_, message); }

    // Returns false in every case, so that a caller can report and leave in one statement. Past
    // the end there is no token to name, so the last one gives the place, and an empty script gets
    // a fixed prefix.
    bool FailAt(size_t at, const std::string &message)
    {
        if (at >= tokens_.size())
            error_ = (tokens_.empty() ? std::string("script: ")
                                      : Where(tokens_.back())) +
                     message + " (at the end of the script)";
        else
            error_ = Where(tokens_[at]) + message + " near '" +
                     tokens_[at].text + "'";
        return false;
    }

    bool Comma()
    {
        if (!IsMark(","))
            return Fail("expected a comma");
        ++at_;
        return true;
    }

    bool Value(long long &value);
    bool Number(long long &value);
    bool Coordinate(int &value);
    bool NumberList(int count);
    bool Style(uint32_t start, uint32_t &style);
    bool Text(std::string &text);
    bool SkipBlock();
    bool SkipResource(const std::string &type);
    bool Dialog(int id);
    bool DialogOptions(DialogDefinition &dialog);
    bool Control(DialogDefinition &dialog);

    const TokenList &tokens_;
    // Dialogs completed before an error stay in here, so the caller has to go by the returned
    // result and not by what the list holds.
    std::vector<DialogDefinition> &dialogs_;
    std::string &error_;
    // May equal the number of tokens, so the end must be ruled out before the token at the cursor
    // is looked at.
    size_t at_ = 0;
};

// One operand: a number, a style name, a negation or a parenthesised
// expression.
bool DialogReader::Value(long long &value)
{
    if (AtEnd())
        return Fail("expected a number");
    // A reference into the list and not to the cursor: it still names the operator after the
    // cursor has moved on and the operand has been read.
    const Token &token = tokens_[at_];
    if (IsMark("-") || IsMark("~")) {
        ++at_;
        // Calls itself for the operand, so a sign binds tighter than the operators in Number: -1 +
        // 3 gives 2.
        if (!Value(value))
            return false;
        // The complement is taken in 32 bits, the width of a style, and then widened: ~1 gives
        // 4294967294, not -2. A minus keeps its sign, which control number -1 and negative
        // coordinates need.
        value = token.text == "-" ? -value : (long long)~(uint32_t)value;
        return true;
    }
    if (IsMark("(")) {
        ++at_;
        if (!Number(value))
            return false;
        if (!IsMark(")"))
            return Fail("expected ')'");
        ++at_;
        return true;
    }
    if (token.kind == TokenKind::Number) {
        value = token.number;
        ++at_;
        return true;
    }
    uint32_t style;
    // Names are looked up only as style bits; any other name that reaches this point is an error.
    if (token.kind == TokenKind::Name && LookUpStyleName(token.text, style)) {
        value = style;
        ++at_;
        return true;
    }
    return Fail(token.kind == TokenKind::Name ? "unknown name"
                                              : "expected a number");
}

// The three operators have equal rank and are applied from left to right, unlike in C: 1 | 1 + 1
// is (1 | 1) + 1 = 2 here, where C gives 3. Parentheses change the order.
bool DialogReader::Number(long long &value)
{
    if (!Value(value))
        return false;
    while (IsMark("+") || IsMark("-") || IsMark("|")) {
        std::string op = tokens_[at_++].text;
        long long right;
        if (!Value(right))
            return false;
        value = op == "+" ? value + right
                          : op == "-" ? value - right : (value | right);
    }
    return true;
}

bool DialogReader::Coordinate(int &value)
{
    long long number;
    if (!Number(number))
        return false;
    // Checked while the number is still a long long; after the cast 4294967297 could pass as 1.
    if (number < -32768 || number > 32767)
        return Fail("position or size out of range");
    value = (int)number;
    return true;
}

// Reads and drops count numbers separated by commas.
bool DialogReader::NumberList(int count)
{
    for (int i = 0; i < count; ++i) {
        long long ignored;
        if ((i > 0 && !Comma()) || !Number(ignored))
            return false;
    }
    return true;
}

// A style list such as "ES_AUTOHSCROLL | WS_BORDER | NOT WS_TABSTOP",
// read from left to right onto the start bits: each name adds its bits,
// NOT takes them away again.
bool DialogReader::Style(uint32_t start, uint32_t &style)
{
    style = start;
    for (;;) {
        bool remove = IsName("NOT");
        if (remove)
            ++at_;
        // Reads a single operand and not a whole Number, which would swallow the "|" and leave no
        // chance to see a NOT after it.
        long long value;
        if (!Value(value))
            return false;
        if (remove)
            style &= ~(uint32_t)value;
        else
            style |= (uint32_t)value;
        // Anything but "|" ends the list and is left for the caller, such as the comma before an
        // extended style.
        if (!IsMark("|"))
            return true;
        ++at_;
    }
}

bool DialogReader::Text(std::string &text)
{
    if (AtEnd() || tokens_[at_].kind != TokenKind::Text)
        return Fail("expected a quoted text");
    text = tokens_[at_++].text;
    // Texts side by side are one text, as in C.
    while (!AtEnd() && tokens_[at_].kind == TokenKind::Text)
        text += tokens_[at_++].text;
    return true;
}

// Passes over whatever comes before the block, such as options, then counts nested blocks: BEGIN
// BEGIN END END takes the depth through 1, 2, 1 and 0, and the cursor stops after the last END.
bool DialogReader::SkipBlock()
{
    while (!AtEnd() && !IsBlockStart())
        ++at_;
    if (AtEnd())
        return Fail("expected BEGIN");
    int depth = 0;
    // The first token is known to open a block, so the depth is 1 when the condition is first
    // tested; testing it beforehand would end the loop at once.
    do {
        if (IsBlockStart())
            ++depth;
        else if (IsBlockEnd())
            --depth;
        ++at_;
    } while (depth > 0 && !AtEnd());
    return depth == 0 || Fail("BEGIN without its END");
}

// Called with the cursor just past the type. The file form is tried first because RCDATA is in
// both lists: with a quoted text next it is a file name, otherwise a block is looked for.
bool DialogReader::SkipResource(const std::string &type)
{
    bool inFile = !AtEnd() && IsOneOf(type, FileResourceTypes);
    while (inFile && !AtEnd() && tokens_[at_].kind == TokenKind::Name &&
           IsOneOf(tokens_[at_].text, MemoryOptions))
        ++at_;
    if (inFile && !AtEnd() && tokens_[at_].kind == TokenKind::Text) {
        ++at_;
        return true;
    }
    if (IsOneOf(type, BlockResourceTypes))
        return SkipBlock();
    return Fail("unknown resource type " + type);
}

bool DialogReader::DialogOptions(DialogDefinition &dialog)
{
    // Kept apart from the value, since STYLE 0 is a style of its own and must not bring in the
    // default.
    bool hasStyle = false;
    bool hasFont = false;
    uint32_t style = 0;
    // Options may come in any order; the loop stops at the block or at the end of the script, and
    // Dialog tells the two apart.
    while (!AtEnd() && !IsBlockStart()) {
        if (IsName("STYLE")) {
            ++at_;
            if (!Style(0, style))
                return false;
            hasStyle = true;
        } else if (IsName("EXSTYLE")) {
            ++at_;
            if (!Style(0, dialog.extendedStyle))
                return false;
        } else if (IsName("CAPTION")) {
            ++at_;
            if (!Text(dialog.caption))
                return false;
        } else if (IsName("FONT")) {
            ++at_;
            long long size;
            if (!Number(size) || !Comma() || !Text(dialog.fontName))
                return false;
            dialog.fontPointSize = (int)size;
            // Weight, italic and character set: the stand-in draws with
            // its own font anyway.
            while (IsMark(",")) {
                long long ignored;
                ++at_;
                if (!Number(ignored))
                    return false;
            }
            hasFont = true;
        } else if (IsName("LANGUAGE")) {
            ++at_;
            if (!NumberList(2))
                return false;
        } else if (IsName("CHARACTERISTICS") || IsName("VERSION")) {
            ++at_;
            if (!NumberList(1))
                return false;
        } else {
            return Fail("unknown dialog option");
        }
    }
    // The caption and font bits are added only after all options are read, so a STYLE that follows
    // CAPTION or FONT cannot wipe them out. An empty caption adds no bit.
    dialog.style = hasStyle ? style : DefaultDialogStyle;
    if (!dialog.caption.empty())
        dialog.style |= styles::WindowCaption;
    if (hasFont)
        dialog.style |= styles::DialogSetFont;
    return true;
}

bool DialogReader::Control(DialogDefinition &dialog)
{
    const ControlStatement *statement = NULL;
    for (const ControlStatement &candidate : ControlStatements)
        if (IsName(candidate.name))
            statement = &candidate;
    if (statement == NULL)
        return Fail("a control the Linux dialog manager does not know");
    // Remembered so that a repeated number, found only after the whole statement is read, is
    // reported at the control's own keyword.
    size_t start = at_++;

    ControlDefinition control = {};
    control.kind = statement->kind;
    if (statement->hasText && (!Text(control.text) || !Comma()))
        return false;
    long long id;
    if (!Number(id))
        return false;
    control.id = (int)id;
    if (!Comma() || !Coordinate(control.x) || !Comma() ||
        !Coordinate(control.y) || !Comma() || !Coordinate(control.width) ||
        !Comma() || !Coordinate(control.height))
        return false;

    control.style = EveryControl | statement->defaultStyle;
    // The optional parts go by position: style, then extended style, then help number. Each is
    // looked for at the comma where the one before it stopped.
    if (IsMark(",")) {
        ++at_;
        if (!Style(EveryControl | statement->baseStyle, control.style))
            return false;
    }
    if (IsMark(",")) {
        ++at_;
        if (!Style(0, control.extendedStyle))
            return false;
    }
    if (IsMark(",")) { // a help number
        ++at_;
        long long ignored;
        if (!Number(ignored))
            return false;
    }

    // The number -1 may be shared by many controls, as is usual for labels that are never
    // addressed; any other must be unique within its dialog.
    if (control.id != -1)
        for (const ControlDefinition &other : dialog.controls)
            if (other.id == control.id)
                return FailAt(start, "control number " +
                                         std::to_string(control.id) +
                                         " used twice in dialog " +
                                         std::to_string(dialog.id));
    dialog.controls.push_back(control);
    return true;
}

// Reads a template from just after its DIALOG or DIALOGEX keyword; both take the same path. The
// definition joins the list only once its END is found, so a half-read dialog is never added.
bool DialogReader::Dialog(int id)
{
    for (const DialogDefinition &other : dialogs_)
        if (other.id == id)
            return Fail("dialog " + std::to_string(id) + " defined twice");
    DialogDefinition dialog = {};
    dialog.id = id;
    while (!AtEnd() && tokens_[at_].kind == TokenKind::Name &&
           IsOneOf(tokens_[at_].text, MemoryOptions))
        ++at_;
    if (!Coordinate(dialog.x) || !Comma() || !Coordinate(dialog.y) ||
        !Comma() || !Coordinate(dialog.width) || !Comma() ||
        !Coordinate(dialog.height))
        return false;
    if (IsMark(",")) { // a help number
        long long ignored;
        ++at_;
        if (!Number(ignored))
            return false;
    }
    if (!DialogOptions(dialog))
        return false;
    if (!IsBlockStart())
        return Fail("expected BEGIN");
    ++at_;
    while (!AtEnd() && !IsBlockEnd())
        if (!Control(dialog))
            return false;
    if (AtEnd())
        return Fail("BEGIN without its END");
    ++at_;
    dialogs_.push_back(dialog);
    return true;
}

bool DialogReader::ReadAll()
{
    while (!AtEnd()) {
        // LANGUAGE and STRINGTABLE have no name in front and must be caught first. Otherwise
        // STRINGTABLE BEGIN would look like a resource named STRINGTABLE of type BEGIN.
        if (IsName("LANGUAGE")) {
            ++at_;
            if (!NumberList(2))
                return false;
            continue;
        }
        if (IsName("STRINGTABLE")) {
            ++at_;
            if (!SkipBlock())
                return false;
            continue;
        }
        // The resource's name: a number, or a name of its own.
        bool named = tokens_[at_].kind == TokenKind::Name &&
                     at_ + 1 < tokens_.size() &&
                     tokens_[at_ + 1].kind == TokenKind::Name;
        long long id = 0;
        if (named)
            ++at_;
        else if (!Number(id))
            return false;
        if (AtEnd())
            return Fail("expected a resource type");
        const Token &type = tokens_[at_];
        // Left empty for a token that is no name, so that it matches no type and falls through to
        // the checks below.
        std::string typeName =
            type.kind == TokenKind::Name ? type.text : std::string();
        if (typeName == "DIALOG" || typeName == "DIALOGEX") {
            if (named)
                return Fail("a dialog template needs a number, not a name");
            ++at_;
            if (!Dialog((int)id))
                return false;
            continue;
        }
        if (type.kind == TokenKind::Number) {
            // A numbered type (24 is a manifest): held in a file.
            ++at_;
            if (AtEnd() || tokens_[at_].kind != TokenKind::Text)
                return Fail("expected a file name");
            ++at_;
            continue;
        }
        if (typeName.empty())
            return Fail("expected a resource type");
        ++at_;
        if (!SkipResource(typeName))
            return false;
    }
    return true;
}

} // namespace

bool ReadDialogs(const TokenList &tokens,
                 std::vector<DialogDefinition> &dialogs, std::string &error)
{
    DialogReader reader(tokens, dialogs, error);
    return reader.ReadAll();
}
