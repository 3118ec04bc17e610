// Edits of the user's mimeapps.list that touch Kestrine's lines only: the
// default application of ".xor" files in [Default Applications], and the
// installed entry taken away from them in [Removed Associations]. The file
// belongs to the user and to every other program that sets a default, so
// all other lines, their order, comments and line ends are kept as they
// are, and Remove takes away exactly what Set added.
#include "shell_association.h"

#include <vector>

namespace shell {

namespace {


// Where one line of the text starts and ends, its line end excluded.
struct LineSpan {
    size_t start;
    size_t end;
    size_t next; // start of the following line
};

bool NextLine(const std::string &text, size_t from, LineSpan *line)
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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The lines of interest: the section's last header, and every line below
// such a header that lists entries for our type, in file order. GIO reads
// the file as a key file, where the last of two lines for one key wins.
struct SectionPlace {
    bool hasHeader = false;
    LineSpan header{};
    std::vector<LineSpan> lines;
};

SectionPlace FindSection(const std::string &text, const char *sectionHeader)
{
    SectionPlace place;
    bool inSection = false;
    LineSpan line;
    for (size_t at = 0; NextLine(text, at, &line); at = line.next) {
        std::string content = Trimmed(text.substr(line.start, line.end - line.start));
        if (!content.empty() && content[0] == '[') {
            inSection = content == sectionHeader;
            if (inSection) {
                place.hasHeader = true;
                place.header = line;
            }
            continue;
        }
        size_t equals = content.find('=');
        if (inSection && equals != std::string::npos &&
            Trimmed(content.substr(0, equals)) == XorMimeType)
            place.lines.push_back(line);
    }
    return place;
}

// Takes a whole line out. A last line without a line end goes with the
// line end before it, so that the file ends as it did before the line was
// added below it.
std::string WithoutLine(const std::string &text, const LineSpan &line)
{
    std::string result = text;
    if (line.next == line.end && line.start > 0) {
        size_t lineEnd = line.start - 1;
        if (lineEnd > 0 && text[lineEnd - 1] == '\r')
            --lineEnd;
        return result.erase(lineEnd, line.end - lineEnd);
    }
    return result.erase(line.start, line.next - line.start);
}

// The list of a default line, after its '=' and any blanks.
size_t ListStart(const std::string &text, const LineSpan &line)
{
    size_t at = text.find('=', line.start) + 1;
    while (at < line.end && IsBlank(text[at]))
        ++at;
    return at;
}

// The line's list without the entry: each of its items goes with the
// semicolon after it, and nothing else changes. False when it is not listed.
bool ListWithout(const std::string &text, const LineSpan &line,
                 const std::string &entry, std::string *list)
{
    size_t start = ListStart(text, line);
    *list = text.substr(start, line.end - start);
    bool listed = false;
    size_t from = 0;
    while (from < list->size()) {
        size_t semicolon = list->find(';', from);
        size_t itemEnd = semicolon == std::string::npos ? list->size() : semicolon;
        size_t next = semicolon == std::string::npos ? list->size() : semicolon + 1;
        if (Trimmed(list->substr(from, itemEnd - from)) != entry) {
            from = next;
            continue;
        }
        while (IsBlank((*list)[from]))
            ++from;
        list->erase(from, next - from);
        listed = true;
    }
    return listed;
}

} // namespace

std::string WithListed(const std::string &mimeApps, const char *sectionHeader,
                       const std::string &entry, bool *addedSection)
{
    *addedSection = false;
    const std::string ourItem = entry + ";";
    SectionPlace place = FindSection(mimeApps, sectionHeader);
    std::string text = mimeApps;
    if (!place.lines.empty()) {
        // Ours first in the line GIO reads; the others stay after it, so
        // that a Remove gives them back.
        const LineSpan &line = place.lines.back();
        size_t start = ListStart(text, line);
        if (text.compare(start, ourItem.size(), ourItem) == 0)
            return text;
        std::string list;
        ListWithout(text, line, entry, &list);
        return text.replace(start, line.end - start, ourItem + list);
    }
    const std::string ourLine = std::string(XorMimeType) + "=" + ourItem;
    if (place.hasHeader) {
        // Right below the header. A header on the last line without a line
        // end gets ours after one, and the file still ends without one.
        if (place.header.next == place.header.end)
            return text.insert(place.header.next, "\n" + ourLine);
        return text.insert(place.header.next, ourLine + "\n");
    }
    *addedSection = true;
    if (!text.empty() && text.back() != '\n')
        return text + "\n" + sectionHeader + "\n" + ourLine;
    return text + sectionHeader + "\n" + ourLine + "\n";
}

std::string WithoutListed(const std::string &mimeApps, const char *sectionHeader,
                          const std::string &entry, bool addedSection)
{
    std::string text = mimeApps;
    // From the last line up, so that the spans found stay where they are.
    SectionPlace place = FindSection(text, sectionHeader);
    for (size_t i = place.lines.size(); i-- > 0;) {
        const LineSpan &line = place.lines[i];
        std::string list;
        if (!ListWithout(text, line, entry, &list))
            continue; // another program's choice: not ours to take
        if (Trimmed(list).empty()) {
            text = WithoutLine(text, line);
        } else {
            size_t start = ListStart(text, line);
            text.replace(start, line.end - start, list);
        }
    }
    if (!addedSection)
        return text;
    // The section Set added goes too, while its header is the file's last
    // line, with nothing below it.
    place = FindSection(text, sectionHeader);
    if (place.hasHeader && place.header.next == text.size())
        text = WithoutLine(text, place.header);
    return text;
}

std::string WithKestrineDefault(const std::string &mimeApps, bool *addedSection)
{
    return WithListed(mimeApps, DefaultsHeader, AssociationEntryName, addedSection);
}

std::string WithoutKestrineDefault(const std::string &mimeApps, bool addedSection)
{
    return WithoutListed(mimeApps, DefaultsHeader, AssociationEntryName, addedSection);
}

} // namespace shell
