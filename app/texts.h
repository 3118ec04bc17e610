// Every text the program shows, in one place, exactly as the user sees it.
#pragma once

#include "resources/version.h"

#define AppCaption "Kestrine by Thessik/OvK"
// The captions of the Open and the Save chooser.
#define InFileTitle AppCaption " - In File"
#define OutFileTitle AppCaption " - Out File"

#define TextFirstStart                                                        \
    "This is the first time you are using this software !\r\n"                \
    "Your own key has been created !\r\n"                                     \
    "You should save it in a conf file !"

#define TextNoSuchFile "The file you gave does not exist !"
#define TextNotMapped "The file was not mapped correctly !"
#define TextCiphered "The file has been successfully ciphered !"
#define TextDeciphered "The file has been successfully deciphered !"
#define TextNameTooLong "The file name is too long !"
// An output longer than the drive it goes to can hold (a FAT drive holds no
// file of 4 GiB or more), refused before the work.
#define TextTooLargeForDrive                                                  \
    "The file is too large for the drive it is to be written to !"

#define TextNoSourceName "You did not give the name of source file !"
#define TextNoDestinationName "You did not give the name of destination file !"
#define TextWrongFormat "The file has the wrong format !"
// Before a decipher replaces the file of its input's name without ".xor".
#define TextAskReplaceDeciphered                                              \
    "The deciphered file already exists. Do you want to replace it ?"

#define TextConfSaved "You have successfully saved your conf into kestrine.conf !"
#define TextConfLoaded "You have successfully loaded a new conf from kestrine.conf !"
#define TextAskLoadConf "You are about to load a new conf. Continue ?"
#define TextAskSetAssociation                                                 \
    "You are about to set the association between .xor file and Kestrine. "   \
    "Continue ?"
#define TextAskRemoveAssociation                                              \
    "You are about to remove the association between .xor file and "         \
    "Kestrine. Continue ?"
#define TextAssociationSet                                                    \
    "You have successfully set the association between .xor file and "        \
    "Kestrine !"
#define TextAssociationRemoved                                                \
    "You have successfully removed the association between .xor file and "    \
    "Kestrine !"

// When the key store cannot keep the owner key, before the main window opens.
#define TextKeyNotKept                                                        \
    "Your key cannot be kept on this computer !\r\n"                          \
    "The files you cipher now can only be deciphered with a conf file !\r\n"  \
    "You should save your key in a conf file now !"
// When another instance holds the key store past the wait (it hangs, or
// waits for its user) and the store has no key yet: none is made, and the
// program ends.
#define TextKeyStoreBusy                                                      \
    "Another Kestrine is using your key store and does not let it go !\r\n"  \
    "Close the other Kestrine, then start this one again !"
// When something that is no lock of Kestrine's sits at the name of one of
// its locks (a link, a pipe, a folder, another user's file), which only
// the user can remove; its path follows TextLockNotOurs. The program ends.
#define TextLockNotOurs                                                       \
    "Something that is not Kestrine's lock is in its place: "
#define TextLockNotOursEnd " ; remove it, then start Kestrine again !"
// When the command line finds that no key can be kept on this computer:
// every file it ciphered would be lost with the run, so it does nothing.
#define TextKeyNotKeptNothingDone                                             \
    "Your key cannot be kept on this computer, so nothing has been "         \
    "ciphered or deciphered !"
// When the key store's lock cannot be had at all and the store has no key
// yet: none is made without it, and the program ends.
#define TextKeyStoreNotLocked                                                 \
    "Your key store cannot be locked against another Kestrine, so no key "   \
    "has been made !\r\n"                                                     \
    "Another program may hold its lock: close it, then start Kestrine "      \
    "again !"
// When the registry refuses the association's keys.
#define TextAssociationNotSet                                                 \
    "The association between .xor file and Kestrine could not be set !"
#define TextAssociationNotRemoved                                             \
    "The association between .xor file and Kestrine could not be removed !"

// Long work stopped by the user.
#define TextAskStopWork                                                       \
    "The file is not finished yet. Do you want to stop now ?"
#define TextWorkStopped "You have stopped the work, nothing has been written !"

// A decipher on the command line that would replace a file which is
// there already, without --replace.
#define TextNotReplaced                                                       \
    "The destination file already exists and has not been replaced !"

// What the Linux program prints for `kestrine --version` and `kestrine
// --help`, each the one argument, on its standard output; the usage goes
// to the standard error after a command line it cannot take.
#define TextVersion "Kestrine " KestrineVersionText "\n"
#define TextUsage                                                             \
    "Usage: kestrine [FILE]\n"                                                \
    "       kestrine --cipher FILE...\n"                                      \
    "       kestrine --decipher [--replace] FILE...\n"                        \
    "Ciphers any file into a .xor file and deciphers it back, with the key\n" \
    "of this installation. FILE, if given alone, is shown in the window's\n"  \
    "field.\n"                                                                \
    "\n"                                                                      \
    "A .xor file is only scrambled with a 32-bit key, with no check of the\n" \
    "key or of damage: it is no protection against someone who wants to\n"   \
    "read it.\n"                                                              \
    "\n"                                                                      \
    "  --cipher    cipher each FILE into FILE.xor, without a window\n"        \
    "  --decipher  decipher each FILE.xor into FILE, without a window\n"      \
    "  --replace   let --decipher replace a FILE that is there already\n"     \
    "  --help      show this text and end\n"                                  \
    "  --version   show the version and end\n"                                \
    "\n"                                                                      \
    "Options count only as the first words; every other word is a file\n"    \
    "name, and a file named like an option is given as ./--cipher. Each\n"   \
    "outcome is told on the standard error after its file's name; Ctrl-C\n"  \
    "stops the file being worked on, leaving nothing of it, and no other\n"  \
    "file is begun. Exit status: 0 when every file succeeded, else that of\n"\
    "the first that failed: 2 a command line it cannot take, 3 no such\n"    \
    "file, 4 not a .xor file, 5 a file not read or written whole, 6 a name\n"\
    "too long, 7 a .xor file whose name does not end in .xor, 8 a file not\n"\
    "replaced, 9 stopped with Ctrl-C, 10 no key that this computer keeps:\n"\
    "no file was begun.\n"

// What the Linux program prints on its standard error when it finds no
// display to show its windows on, before it ends.
#define TextNoDisplay                                                         \
    "kestrine: Kestrine shows its windows on a desktop, and no display "     \
    "could be opened (is DISPLAY or WAYLAND_DISPLAY set ?) !\n"
// ... and when its display module, installed beside it, cannot be loaded;
// the system's reason follows.
#define TextNoDisplayModule                                                   \
    "kestrine: Kestrine cannot load the part that shows its windows: "

// The key store: a damaged store that was recovered (its copy's name
// follows TextStoreCopyIn), and a close that cannot keep a key loaded from
// a conf file.
#define TextStoreDamagedKeyKept                                               \
    "Your key store was damaged, but your key could be read from it and "    \
    "has been kept !\r\n"
#define TextStoreDamagedKeyLost                                               \
    "Your key store was damaged and your key could not be read from it !\r\n" \
    "If you saved it in a conf file, load that conf to decipher your "       \
    "earlier files !\r\n"
#define TextStoreCopyIn "A copy of the damaged store has been kept in "
#define TextStoreCopyEnd " !"
#define TextStoreCopyBeside                                                   \
    "A copy of the damaged store has been kept beside it !"
#define TextConfKeyNotKept                                                    \
    "The key you loaded from kestrine.conf could not be kept on this "       \
    "computer !\r\n"                                                          \
    "Keep that conf file: the files you ciphered with this key can only be " \
    "deciphered with it !"
