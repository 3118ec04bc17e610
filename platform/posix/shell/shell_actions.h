// The "Kestrine" entry of every file's menu, as the Linux file managers
// take it: small files in the user's data folder, one for each way of
// declaring an action (the freedesktop file-manager actions of PCManFM and
// Caja, Dolphin's service menus, Nemo's actions, Nautilus' scripts), each
// opening the chosen file in the program, as the Windows entry does.
#pragma once

#include <string>

#include "shell_files.h"

namespace shell {

// Every action file, below the user's data folder.
const char *const ActionFiles[] = {
    "file-manager/actions/kestrine.desktop",
    "kio/servicemenus/kestrine.desktop",
    "nemo/actions/kestrine.nemo_action",
    "nautilus/scripts/Kestrine",
};
const int ActionFileCount = sizeof ActionFiles / sizeof ActionFiles[0];

// The line that tells an action file of ours from one the user or another
// program put under the same name, which is never touched.
const char ActionMarker[] = "X-Kestrine-Action=true";

// The text of the action file with that index for the program at its full
// path; false when no such file can name the program (see ExecProgramText).
bool ActionText(int index, const std::string &program, std::string *text);

// Whether the text is one of our action files.
bool IsOurAction(const std::string &text);

// Writes each action file for the program, or takes each of ours away
// when program is "", noting every file first in the journal. A file of
// the same name that is not ours stays as it is.
LONG PutActionFiles(FileJournal *journal, const std::string &dataHome,
                    const std::string &program);

} // namespace shell
