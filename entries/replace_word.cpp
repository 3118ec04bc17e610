#include "replace_word.h"

#include "app/app_state.h"
#include "app/messages.h"
#include "cipher/file_pair.h"
#include "cipher/output_names.h"

bool UserLetsReplace(LPCSTR name, LPCSTR question)
{
    // The file asked about is noted before the question: the one that a
    // yes lets the work replace, and no other file that takes its name.
    if (!FileExists(name)) {
        ForgetOutputToReplace();
        return true;
    }
    NoteOutputToReplace(name);
    if (AskYesNo(NULL, question) != IDNO)
        return true;
    ForgetOutputToReplace();
    return false;
}
