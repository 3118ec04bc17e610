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

// The bytes of a field that showed Shown(before) and now shows edited
// (UTF-8): the characters left unchanged at its start and at its end keep
// the bytes they were shown for; what is new in between is taken as typed.
// Where a run of characters looks alike (two U+FFFD for two other bytes),
// the edit is taken at the run's end.
std::string Edited(const std::string &before, const std::string &edited);

} // namespace shown_text
