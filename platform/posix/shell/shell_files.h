// The file work behind the desktop association. Each call that can fail
// returns a Win32 error code, so that the registry call it serves fails
// with it.
#pragma once

#include <string>
#include <sys/types.h>

#include "win32_posix.h"

namespace shell {

// Whether anything, a link included, has that name.
bool Exists(const std::string &path);
// A small text file whole, through a link; false when it cannot be read
// ("" when missing).
bool ReadText(const std::string &path, std::string *text);
// The same for a file of our own: a link there is not read through, and
// reads as "".
bool ReadOwnText(const std::string &path, std::string *text);
// The file a link at path leads to, so that a mimeapps.list kept in a
// dotfile folder is edited where it is; path itself when it is no link.
std::string FileBehind(const std::string &path);
// Creates the missing folders down to path, private to the user.
LONG MakeFolders(const std::string &path);
// Replaces the file whole (kernel32::ReplaceFileWhole), its folders made
// first: a link at path is replaced, never written through. A new file
// gets mode, an existing one keeps its own.
LONG ReplaceText(const std::string &path, const std::string &text, mode_t mode);
// Success when the file is gone, or was never there; a link goes itself.
LONG RemoveFile(const std::string &path);
// Runs tool with one argument, found on the PATH, its output discarded,
// and waits for it; a tool that is missing or fails is not an error.
void RunQuietly(const char *tool, const std::string &argument);

// What the files a change touches were before it, so that a change that
// fails midway can be taken back: a file it made goes, a file or a link it
// replaced comes back.
class FileJournal {
public:
    // Notes the file at path as it is now, before it is changed.
    void Note(const std::string &path);
    // Puts back every noted file, the last first.
    void Undo();

private:
    enum Kind { Missing, Text, Link, Other };
    struct Before {
        std::string path;
        Kind kind;
        std::string content; // the text, or where the link leads
        mode_t mode;
    };
    static const int MaxNotes = 12;
    Before notes_[MaxNotes];
    int count_ = 0;
};

} // namespace shell
