#include "replace_word.h"

#include "app/app_state.h"
#include "app/messages.h"
#include "cipher/output_names.h"

bool UserLetsReplace(LPCSTR name, LPCSTR question)
{
    return !FileExists(name) || AskYesNo(NULL, question) != IDNO;
}
