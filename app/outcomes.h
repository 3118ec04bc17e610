// Every outcome the program tells the user, each with its text (texts.h),
// its exit status on the command line, and whether the system's reason
// for it follows on a second line. The one table of them is outcomes.cpp.
#pragma once

#include "platform/win32.h"

// The exit status of work given on the command line: 0 only when every
// file succeeded, else that of the first that failed.
enum BatchExitStatus {
    BatchDone = 0,
    BatchNotWritten = 1, // --help or --version could not be written
    BatchUsageMistake = 2,
    BatchNoSuchFile = 3,
    BatchWrongFormat = 4,
    BatchNotMapped = 5,
    BatchNameTooLong = 6,
    BatchNoDestination = 7,
    BatchNotReplaced = 8,
    BatchStopped = 9,
    BatchNoKey = 10, // no key that a later run would have: no file begun
};

enum Outcome {
    OutcomeCiphered,
    OutcomeDeciphered,
    OutcomeNoSuchFile,
    OutcomeNotMapped,
    OutcomeTooLargeForDrive,
    OutcomeNameTooLong,
    OutcomeNoSourceName,
    OutcomeNoDestinationName,
    OutcomeWrongFormat,
    OutcomeNotReplaced,
    OutcomeWorkStopped,
    OutcomeConfSaved,
    OutcomeConfLoaded,
    OutcomeAssociationSet,
    OutcomeAssociationRemoved,
    OutcomeAssociationNotSet,
    OutcomeAssociationNotRemoved,
    OutcomeKeyNotKept,
    OutcomeKeyNotKeptNothingDone,
    OutcomeLockNotOurs,
    OutcomeKeyStoreBusy,
    OutcomeKeyStoreNotLocked,
    // Its text is made at the time, in App.KeyStoreMessage.
    OutcomeKeyStoreDamaged,
    OutcomeConfKeyNotKept,
    OutcomeKeyExported,
    OutcomeKeyImported,
    OutcomeSameKey,
    OutcomeKeyNotReplaced,
    OutcomeStreamStopped,
    OutcomeCipheredToTerminal,
    OutcomeCount
};

LPCSTR OutcomeText(Outcome outcome);
int OutcomeExitStatus(Outcome outcome);
// True for an outcome that a failing system call can give, whose reason
// (NoteFailure) then follows the text.
bool OutcomeTellsReason(Outcome outcome);
// True for a request done: a file ciphered or deciphered, the key saved
// or taken in. The command line tells none of them with -q.
bool OutcomeIsSuccess(Outcome outcome);
