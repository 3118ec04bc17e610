// The registry's text form, REGEDIT4: a header line, then one [section] a
// key, each followed by its values, one a line:
//   "Name"="text"   @="default"   "N"=dword:0001e240   "B"=hex:01,02
// Anything else this module would not write makes the whole text unreadable,
// so that a damaged file is noticed instead of half read; what is still
// well-formed in it can then be salvaged, line by line.
#include <stdio.h>
#include <string.h>

#include "advapi32_registry.h"

namespace registry {

static const char Header[] = "REGEDIT4";

// --- writing --------------------------------------------------------------

static std::string Quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A string goes in quotes when it reads back to the very same bytes: one
// terminating zero and no control character before it.
static bool IsPlainString(const std::string &data)
{
    if (data.empty() || data.back() != '\0')
        return false;
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if ((unsigned char)data[i] < 0x20)
            return false;
    return true;
}

static std::string HexList(const std::string &data)
{
    std::string out;
    char byte[4];
    for (size_t i = 0; i < data.size(); ++i) {
        snprintf(byte, sizeof byte, i ? ",%02x" : "%02x",
                 (unsigned char)data[i]);
        out += byte;
    }
    return out;
}

static std::string ValueText(const Value &value)
{
    const std::string &data = value.data;
    if (value.type == REG_SZ && IsPlainString(data))
        return Quoted(data.substr(0, data.size() - 1));
    char prefix[24];
    if (value.type == REG_DWORD && data.size() == 4) {
        DWORD number = 0;
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | (unsigned char)data[(size_t)i];
        snprintf(prefix, sizeof prefix, "dword:%08x", (unsigned)number);
        return prefix;
    }
    if (value.type == REG_BINARY)
        return "hex:" + HexList(data);
    snprintf(prefix, sizeof prefix, "hex(%x):", (unsigned)value.type);
    return prefix + HexList(data);
}

std::string FormatRegistryText(const Tree &tree)
{
    std::string out = std::string(Header) + "\n";
    // The index's order: parents before their children, brothers together.
    for (const auto &entry : tree.Keys()) {
        const Key &key = entry.second;
        // A root is there anyway: its section only carries its values.
        if (Tree::IsRoot(key.Path()) && key.Values().empty())
            continue;
        out += "\n[" + key.Path() + "]\n";
        for (const Value &value : key.Values())
            out += (value.name.empty() ? std::string("@") : Quoted(value.name)) +
                   "=" + ValueText(value) + "\n";
    }
    return out;
}

// --- reading --------------------------------------------------------------

namespace {

// Lines without their end (LF or CRLF) or trailing blanks.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' ||
                                 line.back() == '\t'))
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads 1 to 8 hex digits at *at into *number.
bool ReadNumber(const std::string &line, size_t *at, DWORD *number)
{
    size_t digits = 0;
    *number = 0;
    while (*at < line.size() && HexDigit(line[*at]) >= 0) {
        if (++digits > 8)
            return false;
        *number = (*number << 4) | (DWORD)HexDigit(line[(*at)++]);
    }
    return digits > 0;
}

// Reads a whole text, failing at its first fault; or, salvaging, passes
// over every line that is not well-formed and keeps the others: a value
// counts under the last well-formed section before it, never under one
// that is damaged.
class Parser {
public:
    Parser(const std::string &text, bool salvage)
        : lines_(SplitLines(text)), end_(lines_.size()), salvage_(salvage)
    {
    }
    bool Run(Tree *tree);
    // Salvaging: the sections grew too large at this line; the lines
    // before it are what can be kept.
    bool StoppedEarly() const { return end_ < lines_.size(); }

private:
    bool ReadQuoted(const std::string &line, size_t *at, std::string *text);
    bool ReadValue(const std::string &line, Value *value);
    bool ReadData(const std::string &line, size_t at, Value *value);
    bool ReadHexList(std::string line, size_t at, std::string *bytes);

    std::vector<std::string> lines_;
    size_t end_;      // the lines read go up to this one
    bool salvage_;
    size_t next_ = 0; // the line after the one being read
};

bool Parser::Run(Tree *tree)
{
    bool headed = !lines_.empty() && lines_[0] == Header;
    if (!headed && !salvage_)
        return false;
    std::string section; // "" before the first section
    for (next_ = headed ? 1 : 0; next_ < end_;) {
        const size_t at = next_;
        const std::string &line = lines_[next_++];
        if (line.empty() || line[0] == ';')
            continue;
        if (salvage_ && line.find('\0') != std::string::npos)
            continue; // a line with a zero was never written whole
        if (line[0] == '[') {
            std::vector<std::string> parts;
            if (line.back() != ']' ||
                !SplitKeyPath(line.substr(1, line.size() - 2), &parts) ||
                Tree::RootOf(parts[0]).empty()) {
                if (!salvage_)
                    return false;
                section.clear(); // its values belong to no key we know
                continue;
            }
            section = line.substr(1, line.size() - 2);
            tree->Create(section);
            // Past this, the text could not be written back, and the tree
            // would take memory out of all proportion to the file.
            if (tree->SectionBytes() > MaxFileSize) {
                if (salvage_)
                    end_ = at;
                return false;
            }
            continue;
        }
        Value value;
        if (section.empty() || !ReadValue(line, &value)) {
            if (!salvage_)
                return false;
            next_ = at + 1; // lines a broken hex list took are read again
            continue;
        }
        tree->SetValue(section, value);
    }
    return true;
}

// A "text" at *at with \\ and \" escapes; *at ends past the closing quote.
bool Parser::ReadQuoted(const std::string &line, size_t *at, std::string *text)
{
    if (*at >= line.size() || line[*at] != '"')
        return false;
    text->clear();
    for (size_t i = *at + 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            *at = i + 1;
            return true;
        }
        if ((unsigned char)c < 0x20)
            return false;
        if (c == '\\') {
            if (++i >= line.size() || (line[i] != '\\' && line[i] != '"'))
                return false;
            c = line[i];
        }
        text->push_back(c);
    }
    return false;
}

bool Parser::ReadValue(const std::string &line, Value *value)
{
    size_t at = 0;
    if (line[0] == '@')
        at = 1;
    else if (!ReadQuoted(line, &at, &value->name) || value->name.empty())
        return false;
    if (!IsValidValueName(value->name) || at >= line.size() || line[at] != '=')
        return false;
    return ReadData(line, at + 1, value) &&
           value->data.size() <= MaxValueDataSize;
}

bool Parser::ReadData(const std::string &line, size_t at, Value *value)
{
    if (at < line.size() && line[at] == '"') {
        value->type = REG_SZ;
        if (!ReadQuoted(line, &at, &value->data) || at != line.size())
            return false;
        value->data.push_back('\0');
        return true;
    }
    if (line.compare(at, 6, "dword:") == 0) {
        at += 6;
        DWORD number = 0;
        if (!ReadNumber(line, &at, &number) || at != line.size())
            return false;
        value->type = REG_DWORD;
        value->data.clear();
        for (int i = 0; i < 4; ++i)
            value->data.push_back((char)((number >> (8 * i)) & 0xff));
        return true;
    }
    if (line.compare(at, 4, "hex:") == 0) {
        value->type = REG_BINARY;
        return ReadHexList(line, at + 4, &value->data);
    }
    if (line.compare(at, 4, "hex(") == 0) {
        at += 4;
        if (!ReadNumber(line, &at, &value->type) ||
            line.compare(at, 2, "):") != 0)
            return false;
        return ReadHexList(line, at + 2, &value->data);
    }
    return false;
}

// Bytes as two hex digits each, separated by commas. A list may go on over
// the next line after a comma and a backslash, as exports from Windows do.
bool Parser::ReadHexList(std::string line, size_t at, std::string *bytes)
{
    bytes->clear();
    if (at == line.size())
        return true;
    for (;;) {
        if (at + 2 > line.size() || HexDigit(line[at]) < 0 ||
            HexDigit(line[at + 1]) < 0)
            return false;
        bytes->push_back((char)(HexDigit(line[at]) * 16 + HexDigit(line[at + 1])));
        if (bytes->size() > MaxValueDataSize)
            return false;
        at += 2;
        if (at == line.size())
            return true;
        if (line[at++] != ',')
            return false;
        if (line.compare(at, std::string::npos, "\\") == 0) {
            if (next_ >= lines_.size())
                return false;
            line = lines_[next_++];
            at = line.find_first_not_of(" \t");
            if (at == 0 || at == std::string::npos)
                return false;
        }
    }
}

} // namespace

bool ParseRegistryText(const std::string &text, Tree *tree)
{
    *tree = Tree();
    if (text.size() > MaxFileSize || memchr(text.data(), '\0', text.size()))
        return false;
    Parser parser(text, false);
    if (parser.Run(tree))
        return true;
    *tree = Tree();
    return false;
}

void SalvageRegistryText(const std::string &text, Tree *tree)
{
    *tree = Tree();
    // A damaged file may have been cut anywhere: its last line counts only
    // when it ends, so that a number cut short is never read as a smaller
    // one. Past MaxFileSize nothing is read.
    size_t end = text.rfind('\n', MaxFileSize - 1);
    if (end == std::string::npos)
        return;
    Parser parser(text.substr(0, end + 1), true);
    if (!parser.Run(tree) && parser.StoppedEarly()) {
        *tree = Tree();
        parser.Run(tree);
    }
}

} // namespace registry
