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
// When something that is no lock of Kestrine's holds the name of one of
// its locks, which only the user can remove; the system's reason that
// follows says what and where, when it can. The program ends.
#define TextLockNotOurs                                                       \
    "Something that is not Kestrine's lock is in the place of one of its "   \
    "locks: remove it, then start Kestrine again !"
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

// Ctrl-C in the middle of a stream, whose output has gone on already.
#define TextStreamStopped                                                     \
    "You have stopped the work, and what was written of it is not whole !"
// A cipher whose output would be the terminal itself.
#define TextCipheredToTerminal                                                \
    "Ciphered bytes are not written to a terminal: give -o FILE, or send "   \
    "them on to a file or a program !"
// Before -o replaces a file that is not its input's own .xor file.
#define TextAskReplaceOutput                                                  \
    "The output file already exists. Do you want to replace it ?"
// What a terminal question is followed by; only "y" says yes.
#define TextYesOrNo " [y/N] "

// The key on the command line: --export-key and --import-key, after the
// conf file's name.
#define TextKeyExported "Your key has been saved into this conf file !"
#define TextKeyImported                                                       \
    "Your key has been replaced by the one of this conf file !"
#define TextSameKey "This conf file holds your key already, nothing has changed !"
#define TextAskReplaceKey                                                     \
    "This conf file holds another key than yours. The files you ciphered "   \
    "with your key will no longer decipher, unless you keep it in a conf "   \
    "file (--export-key). Do you want to replace your key ?"
#define TextKeyNotReplaced                                                    \
    "This conf file holds another key than yours, and your key has not "     \
    "been replaced !"
#define TextKeyFileNotReplaced                                                \
    "The conf file already exists and has not been replaced !"

// A decipher on the command line that would replace a file which is
// there already, without --replace; and in the window or on the command
// line, a file that took the output's name during the work, or took the
// place of the one the user said could be replaced.
#define TextNotReplaced                                                       \
    "The destination file already exists and has not been replaced !"

// What the Linux program prints for `kestrine --version` and `kestrine
// --help` on its standard output.
#define TextVersion "Kestrine " KestrineVersionText "\n"
#define TextUsage                                                             \
    "Usage: kestrine [FILE]\n"                                                \
    "       kestrine --cipher [-o OUT] [-q] FILE...\n"                        \
    "       kestrine --decipher [-o OUT] [--replace] [-q] FILE...\n"          \
    "       kestrine --export-key CONF | --import-key CONF [--replace] [-q]\n"\
    "Ciphers any file into a .xor file and deciphers it back, with the key\n" \
    "of this installation. FILE, if given alone, is shown in the window's\n"  \
    "field.\n"                                                                \
    "\n"                                                                      \
    "A .xor file is only scrambled with a 27-bit key, with no check of the\n" \
    "key or of damage: it is no protection against someone who wants to\n"    \
    "read it.\n"                                                              \
    "\n"                                                                      \
    "  --cipher          cipher each FILE into FILE.xor, without a window\n"  \
    "  --decipher        decipher each FILE.xor into FILE, without a window\n"\
    "  -o, --output OUT  write the one FILE's output into OUT instead\n"      \
    "  --replace         replace a file that is there already (a deciphered\n"\
    "                    FILE, OUT, CONF), or the key from --import-key\n"    \
    "  -q, --quiet       tell nothing when every file succeeds\n"             \
    "  --export-key CONF save the key of this installation into CONF\n"       \
    "  --import-key CONF make the key in CONF this installation's\n"          \
    "  --help            show this text and end\n"                            \
    "  --version         show the version and end\n"                          \
    "\n"                                                                      \
    "FILE \"-\" is the standard input, and its output the standard output, as\n"\
    "is OUT \"-\"; ciphered bytes are never written to a terminal. Options may\n"\
    "stand anywhere until \"--\", after which every word is a file name. On a\n"\
    "terminal, a file or the key is only replaced after a \"y\". Each outcome\n"\
    "is told on the standard error after its file's name; Ctrl-C stops the\n" \
    "file being worked on, leaving nothing of it, and no other file is\n"     \
    "begun. A failure of the system is told with its reason on the next\n"   \
    "line.\n"                                                                 \
    "\n"                                                                      \
    "Exit status: 0 when every file succeeded, else that of the first that\n" \
    "failed: 2 a command line it cannot take, or ciphered bytes for a\n"      \
    "terminal, 3 no such file, 4 not a .xor file, 5 a file not read or\n"     \
    "written whole, or too large for its drive, 6 a name too long, 7 a .xor\n"\
    "file whose name does not end in .xor, 8 a file or the key not replaced,\n"\
    "9 stopped with Ctrl-C, 10 no key that this computer keeps: no file was\n"\
    "begun; 1 this text or the version not written, or no display for the\n" \
    "window.\n"

// A command line the program cannot take: "kestrine: ", the text before
// the word at fault, the word, the text after it, then TextSeeHelp.
#define TextUsageMistakeStart "kestrine: "
#define TextSeeHelp " ; see kestrine --help !\n"
#define TextUnknownOption "unknown option "
#define TextNeedsName " needs a file name after it"
#define TextNameAfterTooLong " is followed by a file name too long"
#define TextNeedsFiles " needs one file name or more"
#define TextSecondRequest " cannot be given with another request"
#define TextGivenTwice " is given twice"
#define TextNeedsFileRequest " goes with --cipher or --decipher only"
#define TextNeedsRequest                                                      \
    " goes with --cipher, --decipher, --export-key or --import-key only"
#define TextOneInputOnly " names the output of one file, and more are given"
#define TextUnexpectedName "unexpected file name "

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
