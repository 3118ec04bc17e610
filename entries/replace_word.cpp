#include "replace_word.h"

#include "app/app_state.h"
#include "app/console.h"
#include "cipher/output_names.h"

bool UserLetsReplace(LPCSTR name, LPCSTR question)
{
    return !FileExists(name) || App.Console.Replace || AskConsole(question);
}
