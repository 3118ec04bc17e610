// Edits of the user's mimeapps.list that touch one line only: the default
// application of ".xor" files in [Default Applications]. The file belongs
// to the user and to every other program that sets a default, so all other
// lines, their order, comments and line ends are kept as they are.
#include "shell_association.h"

namespace shell {

static const char DefaultsHeader[] = "[Default Applications]";

// Where one line of the text starts and ends, its line end excluded.
struct LineSpan {
    size_t start;
    size_t end;
    size_t next; // start of the following line
};

static bool NextLine(const std::string &text, size_t from, LineSpan *line)
{
    if (from >= text.size())
        return false;
    size_t newline = text.find('\n', from);
    line->start = from;
    line->next = newline == std::string::npos ? text.size() : newline + 1;
    line->end = newline == std::string::npos ? text.size() : newline;
    if (line->end > from && text[line->end - 1] == '\r')
        --line->end;
    return true;
}

static std::string Trimmed(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The lines of interest: the defaults header and, below it in the same
// section, the line that gives our type's default.
struct DefaultsPlace {
    bool hasHeader = false;
    LineSpan header{};
    bool hasLine = false;
    LineSpan line{};
};

static DefaultsPlace FindDefaults(const std::string &text)
{
    DefaultsPlace place;
    bool inDefaults = false;
    LineSpan line;
    for (size_t at = 0; NextLine(text, at, &line); at = line.next) {
        std::string content = Trimmed(text.substr(line.start, line.end - line.start));
        if (!content.empty() && content[0] == '[') {
            inDefaults = content == DefaultsHeader;
            if (inDefaults && !place.hasHeader) {
                place.hasHeader = true;
                place.header = line;
            }
            continue;
        }
        size_t equals = content.find('=');
        if (inDefaults && equals != std::string::npos &&
            Trimmed(content.substr(0, equals)) == XorMimeType) {
            place.hasLine = true;
            place.line = line;
            return place;
        }
    }
    return place;
}

static std::string KestrineDefaultLine()
{
    return std::string(XorMimeType) + "=" + AssociationEntryName + ";";
}

std::string WithKestrineDefault(const std::string &mimeApps)
{
    DefaultsPlace place = FindDefaults(mimeApps);
    std::string text = mimeApps;
    if (place.hasLine)
        return text.replace(place.line.start, place.line.end - place.line.start,
                            KestrineDefaultLine());
    if (place.hasHeader) {
        // Right below the header; a header on the last line gets its end.
        std::string added = KestrineDefaultLine() + "\n";
        if (place.header.next == place.header.end)
            added = "\n" + added;
        return text.insert(place.header.next, added);
    }
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text + DefaultsHeader + "\n" + KestrineDefaultLine() + "\n";
}

std::string WithoutKestrineDefault(const std::string &mimeApps)
{
    DefaultsPlace place = FindDefaults(mimeApps);
    if (!place.hasLine)
        return mimeApps;
    const LineSpan &line = place.line;
    std::string content = mimeApps.substr(line.start, line.end - line.start);
    std::string list = content.substr(content.find('=') + 1);

    // The other applications the user listed stay, in their order.
    std::string kept;
    bool listed = false;
    size_t from = 0;
    while (from <= list.size()) {
        size_t semicolon = list.find(';', from);
        if (semicolon == std::string::npos)
            semicolon = list.size();
        std::string item = Trimmed(list.substr(from, semicolon - from));
        if (item == AssociationEntryName)
            listed = true;
        else if (!item.empty())
            kept += item + ";";
        from = semicolon + 1;
    }
    std::string text = mimeApps;
    if (!listed)
        return text; // another program's choice: not ours to take
    if (kept.empty())
        return text.erase(line.start, line.next - line.start);
    return text.replace(line.start, line.end - line.start,
                        std::string(XorMimeType) + "=" + kept);
}

} // namespace shell
