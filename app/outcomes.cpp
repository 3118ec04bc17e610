#include "outcomes.h"

#include "app_state.h"
#include "texts.h"

namespace {

struct OutcomeRecord {
    Outcome name;
    LPCSTR text;
    int exitStatus;
    bool tellsReason;
};

// The outcomes only the windows meet have the status the command line
// would give the same failure.
constexpr OutcomeRecord Outcomes[] = {
    {OutcomeCiphered, TextCiphered, BatchDone, false},
    {OutcomeDeciphered, TextDeciphered, BatchDone, false},
    {OutcomeNoSuchFile, TextNoSuchFile, BatchNoSuchFile, false},
    {OutcomeNotMapped, TextNotMapped, BatchNotMapped, true},
    {OutcomeTooLargeForDrive, TextTooLargeForDrive, BatchNotMapped, false},
    {OutcomeNameTooLong, TextNameTooLong, BatchNameTooLong, false},
    {OutcomeNoSourceName, TextNoSourceName, BatchUsageMistake, false},
    {OutcomeNoDestinationName, TextNoDestinationName, BatchNoDestination,
     false},
    // An input that could not be opened to read its signature says why.
    {OutcomeWrongFormat, TextWrongFormat, BatchWrongFormat, true},
    {OutcomeNotReplaced, TextNotReplaced, BatchNotReplaced, false},
    {OutcomeWorkStopped, TextWorkStopped, BatchStopped, false},
    {OutcomeConfSaved, TextConfSaved, BatchDone, false},
    {OutcomeConfLoaded, TextConfLoaded, BatchDone, false},
    {OutcomeAssociationSet, TextAssociationSet, BatchDone, false},
    {OutcomeAssociationRemoved, TextAssociationRemoved, BatchDone, false},
    {OutcomeAssociationNotSet, TextAssociationNotSet, BatchNotMapped, false},
    {OutcomeAssociationNotRemoved, TextAssociationNotRemoved, BatchNotMapped,
     false},
    // The key store's outcomes come before any file's, which alone
    // decides the status.
    {OutcomeKeyNotKept, TextKeyNotKept, BatchDone, false},
    {OutcomeKeyStoreBusy, TextKeyStoreBusy, BatchDone, false},
    {OutcomeKeyStoreNotLocked, TextKeyStoreNotLocked, BatchDone, false},
    {OutcomeKeyStoreDamaged, App.KeyStoreMessage, BatchDone, false},
    {OutcomeConfKeyNotKept, TextConfKeyNotKept, BatchDone, false},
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
