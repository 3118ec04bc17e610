#include "key_batch.h"

#include "batch.h"
#include "replace_word.h"
#include "app/app_state.h"
#include "app/console.h"
#include "app/texts.h"
#include "cipher/output_names.h"
#include "keys/key_mask.h"
#include "keys/key_store.h"
#include "options/conf_file.h"

int ExportKeyToFile()
{
    LPCSTR name = App.CommandLine.KeyFileName;
    if (!UserLetsReplace(name, TextAskReplaceOutput)) {
        TellConsole(TextNotReplaced);
        return BatchNotReplaced;
    }
    if (!WriteConfFile(name)) {
        TellConsole(TextNotMapped);
        return BatchNotMapped;
    }
    TellConsole(TextKeyExported);
    return BatchDone;
}

int ImportKeyFromFile()
{
    LPCSTR name = App.CommandLine.KeyFileName;
    DWORD ownerKey = 0;
    if (!ReadConfFile(name, &ownerKey)) {
        bool missing = !FileExists(name);
        TellConsole(missing ? TextNoSuchFile : TextNotMapped);
        return missing ? BatchNoSuchFile : BatchNotMapped;
    }
    DWORD masked = ownerKey ^ KeyMask;
    ownerKey = 0;
    if (masked == App.MaskedOwnerKey && App.OwnerKeySource != OwnerKeyNone) {
        TellConsole(TextSameKey);
        return BatchDone;
    }
    // Asked even with no file of its own name: what is replaced is the key.
    if (!App.Console.Replace && !AskConsole(TextAskReplaceKey)) {
        TellConsole(TextKeyNotReplaced);
        return BatchNotReplaced;
    }
    App.MaskedOwnerKey = masked;
    App.OwnerKeySource = OwnerKeyFromConfFile;
    // Kept now, so that the outcome says whether it was: the close after
    // the work writes it again, to the same values.
    SaveKeyState();
    if (App.OwnerKeySource != OwnerKeyFromConfFile)
        return BatchNotMapped; // told by SaveKeyState
    TellConsole(TextKeyImported);
    return BatchDone;
}
