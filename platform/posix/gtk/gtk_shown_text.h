// The program's texts are bytes in any encoding (a file name on Linux is
// whatever bytes its folder holds); GTK shows UTF-8 only. A text is shown
// with each byte that is not part of a UTF-8 character as U+FFFD, and what
// a person leaves of it in an edit field maps back to its own bytes, so
// that a name such as Latin-1 "caf\xe9.txt" still names its file after an
// edit that did not touch the \xe9.
#pragma once

#include <string>

namespace shown_text {

// The text as UTF-8: its UTF-8 characters as they are, every other byte as
// U+FFFD.
std::string Shown(const std::string &bytes);

// The bytes of a field that showed Shown(bytes) once a person typed typed
// (UTF-8) before its character at, or removed its characters from from up
// to to (to not included; past the end means to the end). Every other
// character keeps the bytes it was shown for.
std::string Inserted(const std::string &bytes, size_t at,
                     const std::string &typed);
std::string Deleted(const std::string &bytes, size_t from, size_t to);

// The same for a field that showed Shown(before) and now shows edited
// (UTF-8), when what changed is not known: the characters left unchanged
// at its start and at its end keep their bytes, and what is new in
// between is taken as typed. Where a run of characters looks alike (two
// U+FFFD for two other bytes), the edit is taken at the run's end.
std::string Edited(const std::string &before, const std::string &edited);

} // namespace shown_text
