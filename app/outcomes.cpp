#include "outcomes.h"

#include "app_state.h"
#include "texts.h"

namespace {

struct OutcomeRecord {
    Outcome name;
    LPCSTR text;
    int exitStatus;
    bool tellsReason;
    // A request done, which the command line keeps to itself with -q.
    bool success;
};

// The outcomes only the windows meet have the status the command line
// would give the same failure.
constexpr OutcomeRecord Outcomes[] = {
    {OutcomeCiphered, TextCiphered, BatchDone, false, true},
    {OutcomeDeciphered, TextDeciphered, BatchDone, false, true},
    {OutcomeNoSuchFile, TextNoSuchFile, BatchNoSuchFile, false, false},
    {OutcomeNotMapped, TextNotMapped, BatchNotMapped, true, false},
    {OutcomeTooLargeForDrive, TextTooLargeForDrive, BatchNotMapped, false, false},
    {OutcomeNameTooLong, TextNameTooLong, BatchNameTooLong, false, false},
    {OutcomeNoSourceName, TextNoSourceName, BatchUsageMistake, false, false},
    {OutcomeNoDestinationName, TextNoDestinationName, BatchNoDestination,
     false, false},
    // An input that could not be opened to read its signature says why.
    {OutcomeWrongFormat, TextWrongFormat, BatchWrongFormat, true, false},
    {OutcomeNotReplaced, TextNotReplaced, BatchNotReplaced, false, false},
    {OutcomeWorkStopped, TextWorkStopped, BatchStopped, false, false},
    {OutcomeConfSaved, TextConfSaved, BatchDone, false, false},
    {OutcomeConfLoaded, TextConfLoaded, BatchDone, false, false},
    {OutcomeAssociationSet, TextAssociationSet, BatchDone, false, false},
    {OutcomeAssociationRemoved, TextAssociationRemoved, BatchDone, false, false},
    {OutcomeAssociationNotSet, TextAssociationNotSet, BatchNotMapped, false, false},
    {OutcomeAssociationNotRemoved, TextAssociationNotRemoved, BatchNotMapped,
     false, false},
    // The key store's outcomes come before any file's: a key the window
    // keeps in memory lets the files decide the status; without a key
    // that is kept the command line begins no file.
    {OutcomeKeyNotKept, TextKeyNotKept, BatchDone, false, false},
    {OutcomeKeyNotKeptNothingDone, TextKeyNotKeptNothingDone, BatchNoKey,
     false, false},
    // The reason says what holds the lock's name.
    {OutcomeLockNotOurs, TextLockNotOurs, BatchNoKey, true, false},
    {OutcomeKeyStoreBusy, TextKeyStoreBusy, BatchNoKey, false, false},
    {OutcomeKeyStoreNotLocked, TextKeyStoreNotLocked, BatchNoKey, false, false},
    {OutcomeKeyStoreDamaged, App.KeyStoreMessage, BatchDone, false, false},
    {OutcomeConfKeyNotKept, TextConfKeyNotKept, BatchDone, false, false},
    // The command line's own: the key's conf file, and streams.
    {OutcomeKeyExported, TextKeyExported, BatchDone, false, true},
    {OutcomeKeyImported, TextKeyImported, BatchDone, false, true},
    {OutcomeSameKey, TextSameKey, BatchDone, false, true},
    {OutcomeKeyNotReplaced, TextKeyNotReplaced, BatchNotReplaced, false, false},
    {OutcomeStreamStopped, TextStreamStopped, BatchStopped, false, false},
    {OutcomeCipheredToTerminal, TextCipheredToTerminal, BatchUsageMistake,
     false, false},
};

constexpr bool EachInItsPlace()
{
    for (int i = 0; i < OutcomeCount; ++i)
        if (Outcomes[i].name != i)
            return false;
    return sizeof Outcomes / sizeof Outcomes[0] == OutcomeCount;
}
static_assert(EachInItsPlace(), "every outcome has its row, in order");

} // namespace

LPCSTR OutcomeText(Outcome outcome)
{
    return Outcomes[outcome].text;
}

int OutcomeExitStatus(Outcome outcome)
{
    return Outcomes[outcome].exitStatus;
}

bool OutcomeTellsReason(Outcome outcome)
{
    return Outcomes[outcome].tellsReason;
}

bool OutcomeIsSuccess(Outcome outcome)
{
    return Outcomes[outcome].success;
}
