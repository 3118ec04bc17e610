#include "key_batch.h"

#include "batch.h"
#include "replace_word.h"
#include "app/app_state.h"
#include "app/messages.h"
#include "app/texts.h"
#include "cipher/output_names.h"
#include "keys/key_mask.h"
#include "keys/key_store.h"
#include "options/conf_file.h"

int ExportKeyToFile()
{
    LPCSTR name = App.CommandLine.KeyFileName;
    if (!UserLetsReplace(name, TextAskReplaceOutput))
        return TellOutcome(OutcomeNotReplaced);
    if (!WriteConfFile(name))
        return TellOutcome(OutcomeNotMapped);
    return TellOutcome(OutcomeKeyExported);
}

int ImportKeyFromFile()
{
    LPCSTR name = App.CommandLine.KeyFileName;
    DWORD ownerKey = 0;
    if (!ReadConfFile(name, &ownerKey)) {
        return TellOutcome(FileExists(name) ? OutcomeNotMapped : OutcomeNoSuchFile);
    }
    DWORD masked = ownerKey ^ KeyMask;
    ownerKey = 0;
    if (masked == App.MaskedOwnerKey && App.OwnerKeySource != OwnerKeyNone)
        return TellOutcome(OutcomeSameKey);
    // Asked even with no file of its own name: what is replaced is the key.
    if (AskYesNo(NULL, TextAskReplaceKey) == IDNO)
        return TellOutcome(OutcomeKeyNotReplaced);
    App.MaskedOwnerKey = masked;
    App.OwnerKeySource = OwnerKeyFromConfFile;
    // Kept now, so that the outcome says whether it was: the close after
    // the work writes it again, to the same values.
    SaveKeyState();
    if (App.OwnerKeySource != OwnerKeyFromConfFile)
        return BatchNoKey; // told by SaveKeyState
    return TellOutcome(OutcomeKeyImported);
}
