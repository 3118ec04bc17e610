/*
 * Cuts a byte string into pieces, one per shown character, each remembering the bytes it stands
 * for, and every public function works on that list. Shown joins the visible forms; Inserted,
 * Deleted and Edited turn character positions into byte offsets and splice the original bytes
 * there, so untouched bytes that are not UTF-8 survive. Nothing is kept between calls: the pieces
 * are built anew from the caller's bytes.
 */
#include "gtk_shown_text.h"

#include <vector>

namespace {

const char Replacement[] = "\xEF\xBF\xBD"; // U+FFFD

// The length of the UTF-8 character at the start of text, or 0 when it is
// none: no overlong forms, no surrogates, nothing above U+10FFFF.
size_t CharacterLength(const unsigned char *text, size_t left)
{
    unsigned char lead = text[0];
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned lowest, highest;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, lowest = 0x80, highest = 0xBF;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a lower second byte would make an overlong form; after 0xED a higher one
        // would make a surrogate.
        lowest = lead == 0xE0 ? 0xA0 : 0x80;
        highest = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = lead == 0xF0 ? 0x90 : 0x80;
        highest = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so text[1] is not read past the end of a character cut short.
    if (left < length || text[1] < lowest || text[1] > highest)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (text[i] < 0x80 || text[i] > 0xBF)
            return 0;
    return length;
}

// One shown character and the bytes of the text it stands for.
struct Piece {
    size_t from, size; // in the bytes
    std::string shown;
};

std::vector<Piece> PiecesOf(const std::string &bytes)
{
    std::vector<Piece> pieces;
    const unsigned char *text = (const unsigned char *)bytes.data();
    for (size_t at = 0; at < bytes.size();) {
        size_t length = CharacterLength(text + at, bytes.size() - at);
        if (length == 0)
            pieces.push_back({at, 1, Replacement});
        else
            pieces.push_back({at, length, bytes.substr(at, length)});
        // A bad byte advances by one only, so a valid character right after it is still found.
        at += length == 0 ? 1 : length;
    }
    return pieces;
}

// Where the character at lies in the bytes; the end for one past it.
size_t ByteOf(const std::vector<Piece> &pieces, size_t at, size_t size)
{
    return at < pieces.size() ? pieces[at].from : size;
}

} // namespace

namespace shown_text {

std::string Shown(const std::string &bytes)
{
    std::string shown;
    for (const Piece &piece : PiecesOf(bytes))
        shown += piece.shown;
    return shown;
}

std::string Inserted(const std::string &bytes, size_t at,
                     const std::string &typed)
{
    size_t where = ByteOf(PiecesOf(bytes), at, bytes.size());
    return bytes.substr(0, where) + typed + bytes.substr(where);
}

std::string Deleted(const std::string &bytes, size_t from, size_t to)
{
    std::vector<Piece> pieces = PiecesOf(bytes);
    // With the ends reversed, the two substr calls below would repeat the bytes between them.
    if (to < from)
        return bytes;
    size_t start = ByteOf(pieces, from, bytes.size());
    size_t end = ByteOf(pieces, to, bytes.size());
    return bytes.substr(0, start) + bytes.substr(end);
}

std::string Edited(const std::string &before, const std::string &edited)
{
    std::vector<Piece> old = PiecesOf(before);
    std::vector<Piece> now = PiecesOf(edited);
    size_t same = 0;
    while (same < old.size() && same < now.size() &&
           old[same].shown == now[same].shown)
        ++same;
    size_t sameAtEnd = 0;
    // Characters already matched at the start are left out, so none counts twice: "aa" edited to
    // "a" matches one at the start and none at the end.
    while (sameAtEnd < old.size() - same && sameAtEnd < now.size() - same &&
           old[old.size() - 1 - sameAtEnd].shown ==
               now[now.size() - 1 - sameAtEnd].shown)
        ++sameAtEnd;

    // Each list gives offsets into its own string: for "caf\xe9.txt" edited to show a 1 after the
    // U+FFFD, the head is 4 bytes of before, but the new text starts at byte 6 of edited.
    size_t keptHead = ByteOf(old, same, before.size());
    size_t keptTail = ByteOf(old, old.size() - sameAtEnd, before.size());
    size_t newFrom = ByteOf(now, same, edited.size());
    size_t newTo = ByteOf(now, now.size() - sameAtEnd, edited.size());
    return before.substr(0, keptHead) +
           edited.substr(newFrom, newTo - newFrom) + before.substr(keptTail);
}

} // namespace shown_text
