// The main window, run as the program runs it: the command-line name, the
// Open chooser, "Cipher !" and "Decipher !" on real files, and closing.

#include <dirent.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "app/long_work.h"
#include "app/texts.h"
#include "cipher/file_cipher.h"
#include "keys/key_store.h"
#include "kernel32_modules.h"
#include "user32_drop.h"
#include "user32_foreground.h"
#include "resources/resource_ids.h"
#include "tests/support/child_process.h"
#include "tests/support/window_fixture.h"
#include "ui/main_dialog.h"

namespace {

// An array rather than a pointer, so sizeof counts past the embedded NULs. The dialog tests
// compare sizeof - 1 bytes, which drops only the NUL the compiler adds and keeps both written at
// the end; a plain C string comparison would stop after "All files (*.*)".
const char FileFilter[] =
    "All files (*.*)\0*.*\0Ciphered files (*.xor)\0*.xor\0\0";

// Shared ground for the tests below. A bare name such as "notes.txt" typed in the window and
// "work/notes.txt" asked of folder_ are the same file, because the tests run with the work folder
// as current directory.
class MainWindowTest : public WindowTest {
protected:
    // The boxes shown so far, each checked to belong to the main window.
    std::vector<std::string> BoxesOfMain() const { return BoxesOf(main_); }

    // Expects exactly one box, with this text and no flag beyond the warning icon.
    void ExpectOnlyWarning(const std::string &text) const
    {
        // ASSERT rather than EXPECT: with no box recorded it leaves before index 0 is read below.
        // It leaves only this helper; the calling test goes on.
        ASSERT_EQ(BoxesOfMain(), std::vector<std::string>{text});
        EXPECT_EQ(headless::MessageBoxes()[0].flags, (UINT)MB_ICONWARNING);
    }

    // Compares by name only: a file whose content changed, or one added inside a subfolder, does
    // not show. The set makes the result independent of the order readdir gives. Entries starting
    // with a dot are left out, "." and ".." among them.
    std::set<std::string> WorkFiles() const
    {
        std::set<std::string> names;
        // When the folder cannot be opened, the loop condition gives null at once and the result
        // is an empty set.
        DIR *folder = opendir(folder_.Path("work").c_str());
        while (dirent *entry = folder ? readdir(folder) : nullptr)
            if (entry->d_name[0] != '.')
                names.insert(entry->d_name);
        if (folder)
            closedir(folder);
        return names;
    }

    // Ciphers a file beside the test, as the program would have earlier.
    void MakeCipheredFile(const std::string &name, const std::string &plain)
    {
        folder_.Write("work/plain.tmp", plain);
        // Calls the cipher directly, without a window, and leaves the output under exactly the
        // given name, so a test can have a ciphered file whose name does not end in ".xor".
        ASSERT_EQ(CipherFile("plain.tmp", name.c_str(), NULL), 0);
        // The plain file has to go, or it would appear in the WorkFiles sets that tests compare
        // with fixed names.
        unlink(folder_.Path("work/plain.tmp").c_str());
        // Tests look at the box at index 0 as the first one the main window showed, so the list
        // must start empty from here.
        headless::ClearMessageBoxes();
    }
};

class InitialNameTest : public MainWindowTest,
                        public ::testing::WithParamInterface<const char *> {
};

TEST_P(InitialNameTest, FieldShowsTheCommandLineName)
{
    // Set before the window is created, because the field is filled from it when the window opens;
    // the callback checks it with nothing typed or pressed.
    lstrcpyA(App.InFileName, GetParam());
    RunMainWindow([](HWND window) {
        EXPECT_EQ(headless::Text(window, IDC_MAIN_FILENAME), GetParam());
        EXPECT_EQ(headless::SmallIcon(window), IDI_MAIN);
        EXPECT_EQ(headless::Caption(window), AppCaption);
    });
    EXPECT_TRUE(BoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, InitialNameTest,
                         ::testing::Values("", "report.txt",
                                           "C:\\My Docs\\old report.txt"));

TEST_F(MainWindowTest, TypedNameIsCipheredWithoutOpen)
{
    std::string plain = CountingBytes(5000);
    folder_.Write("work/notes.txt", plain);
    RunMainWindow([](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "notes.txt");
        headless::Press(window, IDC_MAIN_CIPHER);
        EXPECT_TRUE(headless::IsOpen(window));
    });
    EXPECT_TRUE(headless::FileDialogs().empty());
    EXPECT_EQ(BoxesOfMain(), std::vector<std::string>{TextCiphered});
    // Pressing the button copies the field into InFileName and makes the output name from it by
    // adding ".xor".
    EXPECT_STREQ(App.InFileName, "notes.txt");
    EXPECT_STREQ(App.OutFileName, "notes.txt.xor");
    std::string ciphered = folder_.Read("work/notes.txt.xor");
    // The output is 8 bytes longer than its input: 5000 bytes become 5008. The later size checks
    // count on the same 8.
    EXPECT_EQ(ciphered.size(), plain.size() + 8);
    // The length 4 is given because the signature's fourth byte is a NUL, which a plain literal
    // would lose.
    EXPECT_EQ(ciphered.substr(0, 4), std::string("XOR\0", 4));
}

// One name that is refused, for both the cipher and the decipher tests. The decipher test does not
// read outputNameKept: there the output name has to stay in every case.
struct Refusal {
    const char *label;
    std::string field;
    std::string text;
    bool outputNameKept; // refused before the output name was made
};

// GoogleTest finds this by argument type and prints the label in its messages, instead of the
// contents of the struct.
void PrintTo(const Refusal &refusal, std::ostream *out)
{
    *out << refusal.label;
}

class CipherRefusalTest : public MainWindowTest,
                          public ::testing::WithParamInterface<Refusal> {
};

TEST_P(CipherRefusalTest, ReportsAndTouchesNothing)
{
    const Refusal &refusal = GetParam();
    // A marker that no case would produce by itself, so that any write to the output name can be
    // seen.
    lstrcpyA(App.OutFileName, "previous.bin");
    std::set<std::string> before = WorkFiles();
    RunMainWindow([&](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, refusal.field);
        headless::Press(window, IDC_MAIN_CIPHER);
        EXPECT_TRUE(headless::IsOpen(window));
        EXPECT_EQ(headless::Text(window, IDC_MAIN_FILENAME), refusal.field);
    });
    ExpectOnlyWarning(refusal.text);
    EXPECT_EQ(WorkFiles(), before);
    // When the flag is false the output name may have been changed before the refusal, and the
    // test makes no demand on it.
    if (refusal.outputNameKept) {
        EXPECT_STREQ(App.OutFileName, "previous.bin");
    }
}

// A name buffer holds MAX_PATH, 260 characters with the final NUL. 255 + 4 for ".xor" + 1 is 260
// and fits, so that case gets as far as looking for the file and reports that there is none. 256 +
// 4 + 1 is 261 and is refused for its length. 300 does not fit even without the ending.
INSTANTIATE_TEST_SUITE_P(
    Names, CipherRefusalTest,
    ::testing::Values(
        Refusal{"Missing", "missing.txt", TextNoSuchFile, false},
        Refusal{"Empty", "", TextNoSourceName, true},
        // 255 characters plus ".xor" still fit a name buffer.
        Refusal{"LongestThatFits", std::string(255, 'n'), TextNoSuchFile,
                false},
        Refusal{"TooLongForXor", std::string(256, 'n'), TextNameTooLong,
                true},
        Refusal{"TooLongForABuffer", std::string(300, 'n'), TextNameTooLong,
                true}),
    [](const ::testing::TestParamInfo<Refusal> &info) {
        // The label becomes part of the test's name, so it must be unique within the suite and
        // hold only letters, digits and underscores.
        return info.param.label;
    });

// A file that cannot be ciphered for a reason of the system: the box
// tells the program's text and, on its second line, what stands in the
// way, and nothing is written.
enum Obstacle { AFolder, NoReadPermission, AFullDisk, ADevice, AnEmptyFile };

// The obstacle is what Prepare sets up, field is what is typed to run into it, and reason is the
// Windows error code whose text the box must give after the program's own.
struct SystemFailure {
    const char *label;
    Obstacle obstacle;
    const char *field;
    DWORD reason;
};

void PrintTo(const SystemFailure &failure, std::ostream *out)
{
    *out << failure.label;
}

class SystemFailureTest
    : public MainWindowTest,
      public ::testing::WithParamInterface<SystemFailure> {
protected:
    // Puts the obstacle in place, in the child the test runs in.
    bool Prepare(Obstacle obstacle)
    {
        // A false result means that the system did not let the obstacle be made; the test is then
        // skipped, not failed. Each case returns by itself, so the end of the function is reached
        // only with a value outside the enum.
        switch (obstacle) {
        case AFolder:
            return mkdir(folder_.Path("work/album").c_str(), 0700) == 0;
        case NoReadPermission:
            folder_.Write("work/secret", "not for this user");
            // Mode 0 alone does not stop a test run as root, which may read the file all the same;
            // so the second call must succeed too before the case means anything.
            return chmod(folder_.Path("work/secret").c_str(), 0) == 0 &&
                   HonourPermissionBits();
        case AFullDisk:
            // The input fills most of a small drive: its output cannot fit.
            if (mkdir(folder_.Path("work/small").c_str(), 0700) != 0 ||
                !MountSmallDisk(folder_.Path("work/small"), "256k"))
                return false;
            // The input is 160 KiB on a drive of 256 KiB. Its output needs the same again and 8
            // bytes more, 320 KiB in all, so the drive runs full while the input itself still
            // fits.
            folder_.Write("work/small/large", CountingBytes(160 << 10));
            return true;
        // Nothing to prepare: the case types /dev/zero, which the system provides.
        case ADevice:
            return true;
        case AnEmptyFile:
            folder_.Write("work/empty", "");
            return true;
        }
        return false;
    }
};

TEST_P(SystemFailureTest, TellsWhyAndWritesNothing)
{
    const SystemFailure &c = GetParam();
    // The child's outcome comes back as a string: empty for success, ChildSkipsText for a skip,
    // anything else as the failure to print. Hence the returns in place of EXPECT in the callback.
    ChildReport child = RunInChild([&]() -> std::string {
        if (!Prepare(c.obstacle))
            return ChildSkipsText;
        // Taken after Prepare, so that the obstacle's own file or folder does not count as a
        // change.
        std::set<std::string> before = WorkFiles();
        RunMainWindow([&](HWND window) {
            headless::Type(window, IDC_MAIN_FILENAME, c.field);
            headless::Press(window, IDC_MAIN_CIPHER);
        });
        // Told joins the program's text and the system's reason into the single text that the box
        // shows.
        const std::vector<std::string> expected{Told(TextNotMapped, c.reason)};
        if (BoxesOfMain() != expected)
            return "told '" + (BoxTexts().empty() ? "" : BoxTexts()[0]) + "'";
        if (headless::MessageBoxes()[0].flags != (UINT)MB_ICONWARNING)
            return "not told as a warning";
        // WorkFiles sees only the top of the work folder, where the small drive is the one name
        // "small". An output left on that drive would go unnoticed here, hence the separate check
        // that follows.
        if (WorkFiles() != before)
            return "the work folder changed";
        if (c.obstacle == AFullDisk && folder_.Exists("work/small/large.xor"))
            return "an output was left on the full drive";
        // An EXPECT that failed in code called from here is recorded in the child only; this
        // passes it on to the parent.
        return ::testing::Test::HasFailure() ? "a check failed" : "";
    });
    if (child.skipped)
        GTEST_SKIP() << "the system does not allow this obstacle here";
    EXPECT_EQ(child.failure, "");
}

// A folder, an unreadable file and a device all end in the same reason, access denied; the full
// drive and the empty file each have their own.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, SystemFailureTest,
    ::testing::Values(
        SystemFailure{"Folder", AFolder, "album", ERROR_ACCESS_DENIED},
        SystemFailure{"Unreadable", NoReadPermission, "secret",
                      ERROR_ACCESS_DENIED},
        SystemFailure{"FullDisk", AFullDisk, "small/large", ERROR_DISK_FULL},
        SystemFailure{"Device", ADevice, "/dev/zero", ERROR_ACCESS_DENIED},
        // Windows maps no empty file: one cannot be ciphered.
        SystemFailure{"EmptyFile", AnEmptyFile, "empty", ERROR_FILE_INVALID}),
    [](const ::testing::TestParamInfo<SystemFailure> &info) {
        return info.param.label;
    });

TEST_F(MainWindowTest, CipherThenDecipherGivesTheFileBack)
{
    std::string plain = CountingBytes(70001);
    folder_.Write("work/data.bin", plain);
    RunMainWindow([&](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "data.bin");
        headless::Press(window, IDC_MAIN_CIPHER);
        // With the original still there the decipher would ask before replacing it, and the final
        // comparison could pass on the old file without anything having been deciphered.
        ASSERT_EQ(unlink(folder_.Path("work/data.bin").c_str()), 0);
        headless::Type(window, IDC_MAIN_FILENAME, "data.bin.xor");
        headless::Press(window, IDC_MAIN_DECIPHER);
    });
    // A name ending in ".xor" needs no question.
    EXPECT_TRUE(headless::FileDialogs().empty());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(BoxesOfMain(),
              (std::vector<std::string>{TextCiphered, TextDeciphered}));
    // The ending is taken off again: "data.bin.xor" gives "data.bin".
    EXPECT_STREQ(App.OutFileName, "data.bin");
    EXPECT_EQ(folder_.Read("work/data.bin"), plain);
}

// The desktop's recent files, as the shell's SHAddToRecentDocs is given
// them: each output by its full name, a failure's none.
std::vector<std::string> recentDocuments;
// Takes the place of the shell's function and keeps each call as one string, the flags in decimal,
// a space and the path. Reading the path as char text is right only for SHARD_PATHA; with other
// flags the comparison in the test fails on the number in front.
void WINAPI NoteRecentDocument(UINT flags, LPCVOID path)
{
    recentDocuments.push_back(std::to_string(flags) + " " + (const char *)path);
}
const kernel32::ModuleCall RecentCalls[] = {
    {"SHAddToRecentDocs", (FARPROC)(void *)NoteRecentDocument}};

TEST_F(MainWindowTest, EachOutputGoesToTheRecentFiles)
{
    // Must be in place before the window runs, so that the program's lookup in shell32.dll finds
    // the recorder. The count 1 is the number of entries in RecentCalls.
    kernel32::ProvideModule("shell32.dll", RecentCalls, 1);
    // The list is global and outlives a test, so a repeated run in the same process would
    // otherwise start with old entries.
    recentDocuments.clear();
    folder_.Write("work/data.bin", CountingBytes(100));
    RunMainWindow([&](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "data.bin");
        headless::Press(window, IDC_MAIN_CIPHER);
        // This press fails, since there is no such file, and must add nothing: three presses give
        // two entries.
        headless::Type(window, IDC_MAIN_FILENAME, "missing.bin");
        headless::Press(window, IDC_MAIN_CIPHER);
        // Here the full name is typed, while the first output came from a bare name; both must be
        // reported by full path. data.bin still exists, so this decipher meets the replace
        // question with no answer queued and depends on the default answer of the headless boxes.
        headless::Type(window, IDC_MAIN_FILENAME, folder_.Path("work/data.bin.xor").c_str());
        headless::Press(window, IDC_MAIN_DECIPHER);
    });
    const std::string flag = std::to_string(SHARD_PATHA) + " ";
    EXPECT_EQ(recentDocuments,
              (std::vector<std::string>{flag + folder_.Path("work/data.bin.xor"),
                                        flag + folder_.Path("work/data.bin")}));
    // A count of 0 takes the function away again, so that later tests do not call the recorder.
    kernel32::ProvideModule("shell32.dll", RecentCalls, 0);
}

TEST_F(MainWindowTest, CipheringTwiceOverwritesWithoutAQuestion)
{
    std::string plain = CountingBytes(3000);
    folder_.Write("work/data.bin", plain);
    folder_.Write("work/data.bin.xor", CountingBytes(9000)); // older, longer
    RunMainWindow([](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "data.bin");
        headless::Press(window, IDC_MAIN_CIPHER);
        headless::Press(window, IDC_MAIN_CIPHER);
    });
    EXPECT_EQ(BoxesOfMain(),
              (std::vector<std::string>{TextCiphered, TextCiphered}));
    // 3000 + 8 bytes. Had the older 9000-byte file been written over without being cut, its tail
    // would remain and the size would be larger.
    EXPECT_EQ(folder_.Size("work/data.bin.xor"), 3008);
    // Removed so that the comparison below can pass only on what DecipherFile writes.
    unlink(folder_.Path("work/data.bin").c_str());
    ASSERT_EQ(DecipherFile("data.bin.xor", "data.bin", NULL), 0);
    EXPECT_EQ(folder_.Read("work/data.bin"), plain);
}

// A decipher into the name without ".xor" where a file already has that
// name: the user's edited copy, or a good file that a wrong key would turn
// into garbage. Yes replaces it; No writes nothing and leaves every name,
// the field and the next Save chooser's start, as they were.
struct ReplaceAnswer {
    const char *label;
    int answer;
};

class DecipherOverExistingTest
    : public MainWindowTest,
      public ::testing::WithParamInterface<ReplaceAnswer> {};

TEST_P(DecipherOverExistingTest, AsksBeforeReplacing)
{
    const std::string plain = CountingBytes(5000);
    const std::string edited = "the user's edited copy";
    MakeCipheredFile("photo.jpg.xor", plain);
    folder_.Write("work/photo.jpg", edited);
    // A marker for the No branch: it must still be there, which shows that the name "photo.jpg"
    // was not stored before the answer came.
    lstrcpyA(App.OutFileName, "earlier.out");
    // Queued before the window runs, since the question comes up inside the press on Decipher and
    // needs its answer there.
    headless::QueueMessageBoxAnswer(GetParam().answer);
    RunMainWindow([&](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "photo.jpg.xor");
        headless::Press(window, IDC_MAIN_DECIPHER);
        EXPECT_TRUE(headless::IsOpen(window));
        EXPECT_EQ(headless::Text(window, IDC_MAIN_FILENAME), "photo.jpg.xor");
    });
    ASSERT_FALSE(headless::MessageBoxes().empty());
    const headless::MessageBoxRecord &question = headless::MessageBoxes()[0];
    EXPECT_EQ(question.text, TextAskReplaceDeciphered);
    // Masked, so that an icon or a default button in the flags does not matter.
    EXPECT_EQ(question.flags & MB_YESNO, (UINT)MB_YESNO);
    EXPECT_EQ(question.owner, main_);
    EXPECT_TRUE(headless::FileDialogs().empty());
    // The names are the same after either answer; only the contents compared below tell a replaced
    // file from a kept one.
    EXPECT_EQ(WorkFiles(),
              (std::set<std::string>{"photo.jpg", "photo.jpg.xor"}));
    if (GetParam().answer == IDYES) {
        EXPECT_EQ(BoxesOfMain(), (std::vector<std::string>{
                                     TextAskReplaceDeciphered, TextDeciphered}));
        EXPECT_EQ(folder_.Read("work/photo.jpg"), plain);
        EXPECT_STREQ(App.OutFileName, "photo.jpg");
    } else {
        EXPECT_EQ(BoxesOfMain(),
                  std::vector<std::string>{TextAskReplaceDeciphered});
        EXPECT_EQ(folder_.Read("work/photo.jpg"), edited);
        EXPECT_STREQ(App.OutFileName, "earlier.out");
        // InFileName did take the field's text: it is read on the press, before the question, and
        // No does not undo that.
        EXPECT_STREQ(App.InFileName, "photo.jpg.xor");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DecipherOverExistingTest,
    ::testing::Values(ReplaceAnswer{"Yes", IDYES}, ReplaceAnswer{"No", IDNO}),
    [](const ::testing::TestParamInfo<ReplaceAnswer> &info) {
        return std::string(info.param.label);
    });

// A folder of that name is no file to replace: no question, and the
// operation fails as any output it cannot write does.
TEST_F(MainWindowTest, DecipherOntoAFolderAsksNothing)
{
    // Without its ending the name is "album", which the next line makes a folder.
    MakeCipheredFile("album.xor", CountingBytes(100));
    ASSERT_EQ(mkdir(folder_.Path("work/album").c_str(), 0700), 0);
    RunMainWindow([](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "album.xor");
        headless::Press(window, IDC_MAIN_DECIPHER);
    });
    ExpectOnlyWarning(Told(TextNotMapped, ERROR_ACCESS_DENIED));
}

class DecipherRefusalTest : public MainWindowTest,
                            public ::testing::WithParamInterface<Refusal> {
};

TEST_P(DecipherRefusalTest, ReportsWithoutAskingForAName)
{
    const Refusal &refusal = GetParam();
    // Longer than the 8 bytes that ciphering adds, so the NotCiphered case is refused for its
    // content and not for being too short. It is written in every case, before the snapshot of
    // names.
    folder_.Write("work/plain.txt", "not ciphered at all");
    lstrcpyA(App.OutFileName, "previous.bin");
    std::set<std::string> before = WorkFiles();
    RunMainWindow([&](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, refusal.field);
        headless::Press(window, IDC_MAIN_DECIPHER);
        EXPECT_TRUE(headless::IsOpen(window));
    });
    ExpectOnlyWarning(refusal.text);
    EXPECT_TRUE(headless::FileDialogs().empty());
    EXPECT_EQ(WorkFiles(), before);
    // Checked in every case: a refused decipher never gets as far as changing the output name.
    EXPECT_STREQ(App.OutFileName, "previous.bin");
}

// A missing file and a file without the signature give the same program text; only the missing one
// adds a reason of the system on a second line.
INSTANTIATE_TEST_SUITE_P(
    Names, DecipherRefusalTest,
    ::testing::Values(
        // The signature is checked before the file is looked for: the
        // reason tells that there is none.
        Refusal{"Missing", "missing.txt.xor",
                Told(TextWrongFormat, ERROR_FILE_NOT_FOUND), true},
        Refusal{"NotCiphered", "plain.txt", TextWrongFormat, true},
        Refusal{"Empty", "", TextNoSourceName, true},
        Refusal{"TooLongForABuffer", std::string(300, 'n'), TextNameTooLong,
                true}),
    [](const ::testing::TestParamInfo<Refusal> &info) {
        return info.param.label;
    });

class SaveQuestionTest : public MainWindowTest,
                         public ::testing::WithParamInterface<const char *> {
};

// Only a lower-case ".xor" ending gives the output name by itself.
TEST_P(SaveQuestionTest, AsksWhereFromTheLastOutputName)
{
    // Names whose ending does not count as ".xor": other capitals, "ab", which is shorter than the
    // ending itself, and "x.xo", which has its length but not its letters.
    const char *name = GetParam();
    std::string plain = CountingBytes(1234);
    MakeCipheredFile(name, plain);
    lstrcpyA(App.OutFileName, "last-output.bin");
    headless::QueueFileChoice("chosen.bin");
    RunMainWindow([&](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, name);
        headless::Press(window, IDC_MAIN_DECIPHER);
    });

    // ASSERT, because the record at index 0 is read next.
    ASSERT_EQ(headless::FileDialogs().size(), 1u);
    const headless::FileDialogRecord &save = headless::FileDialogs()[0];
    EXPECT_EQ(save.kind, headless::FileDialogKind::Save);
    EXPECT_EQ(save.owner, main_);
    EXPECT_EQ(save.title, AppCaption " - Out File");
    EXPECT_EQ(save.flags, 6u);
    EXPECT_EQ(save.filter, std::string(FileFilter, sizeof FileFilter - 1));
    EXPECT_EQ(save.filterIndex, 1u);
    EXPECT_EQ(save.structSize, 76u);
    EXPECT_EQ(save.initialFile, "last-output.bin");
    EXPECT_EQ(save.maxFile, (DWORD)MAX_PATH);

    EXPECT_EQ(BoxesOfMain(), std::vector<std::string>{TextDeciphered});
    // The choice was queued as a bare name, yet the output name is the full path: that is the form
    // in which the chooser hands it back.
    EXPECT_EQ(std::string(App.OutFileName), folder_.Path("work/chosen.bin"));
    EXPECT_EQ(folder_.Read("work/chosen.bin"), plain);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveQuestionTest,
                         ::testing::Values("DATA.BIN.XOR", "ab", "x.xo",
                                           "data.bin.Xor"));

TEST_F(MainWindowTest, CancelledSaveReportsAndWritesNothing)
{
    // The name has no ".xor" ending, so the decipher cannot make an output name and has to open
    // the Save chooser.
    MakeCipheredFile("ab", "secret");
    std::set<std::string> before = WorkFiles();
    headless::QueueFileCancel();
    RunMainWindow([](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "ab");
        headless::Press(window, IDC_MAIN_DECIPHER);
        EXPECT_TRUE(headless::IsOpen(window));
    });
    ExpectOnlyWarning(TextNoDestinationName);
    EXPECT_EQ(WorkFiles(), before);
}

TEST_F(MainWindowTest, OpenStartsFromTheLastNameReadNotFromTypedText)
{
    // The first Open must start from this name although other text is typed by then: InFileName
    // follows the field only when an operation reads it, as the Cipher press does. The second Open
    // therefore starts from "typed.txt".
    lstrcpyA(App.InFileName, "from-command-line.txt");
    RunMainWindow([](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "typed.txt");
        headless::Press(window, IDC_MAIN_OPEN); // cancelled: no answer
        EXPECT_EQ(headless::Text(window, IDC_MAIN_FILENAME), "typed.txt");
        headless::Press(window, IDC_MAIN_CIPHER); // reads typed.txt
        headless::Press(window, IDC_MAIN_OPEN);
    });
    const auto &requests = headless::FileDialogs();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, headless::FileDialogKind::Open);
    EXPECT_EQ(requests[0].initialFile, "from-command-line.txt");
    EXPECT_EQ(requests[1].initialFile, "typed.txt");
    EXPECT_EQ(requests[0].owner, main_);
    EXPECT_EQ(requests[0].title, AppCaption " - In File");
    EXPECT_EQ(requests[0].flags, 0x1804u);
    EXPECT_EQ(requests[0].filter,
              std::string(FileFilter, sizeof FileFilter - 1));
    EXPECT_EQ(requests[0].filterIndex, 1u);
    EXPECT_EQ(requests[0].structSize, 76u);
    EXPECT_EQ(requests[0].maxFile, (DWORD)MAX_PATH);
    // The one box comes from the Cipher press, as typed.txt does not exist. The failure does not
    // keep the name from being stored, and the two cancelled choosers show no box.
    EXPECT_EQ(BoxesOfMain(), std::vector<std::string>{TextNoSuchFile});
}

TEST_F(MainWindowTest, OpenShowsTheChosenFileAndMovesToItsFolder)
{
    mkdir(folder_.Path("work/docs").c_str(), 0700);
    folder_.Write("work/docs/letter.txt", "Dear reader");
    std::string chosen = folder_.Path("work/docs/letter.txt");
    headless::QueueFileChoice(chosen);
    RunMainWindow([&](HWND window) {
        headless::Press(window, IDC_MAIN_OPEN);
        EXPECT_EQ(headless::Text(window, IDC_MAIN_FILENAME), chosen);
        char here[4096];
        // getcwd gives a path without symbolic links, so this holds only while the test folder's
        // own path has none.
        EXPECT_STREQ(getcwd(here, sizeof here),
                     folder_.Path("work/docs").c_str());
        headless::Press(window, IDC_MAIN_CIPHER);
    });
    EXPECT_EQ(BoxesOfMain(), std::vector<std::string>{TextCiphered});
    // "Dear reader" is 11 bytes. The output lies beside its input, in docs.
    EXPECT_EQ(folder_.Size("work/docs/letter.txt.xor"), 11 + 8);
}

// Which key state is in the registry file on disk.
std::string RegistryFileValue(const std::string &file, const char *name)
{
    // Finds the first line that starts with the quoted name and =dword:, in any case, and returns
    // the rest as it stands: a line ending in dword:11223344 gives "11223344". The key a line
    // belongs to is not looked at. A file that cannot be opened gives "<missing>", as an absent
    // name does.
    std::ifstream in(file);
    std::string line;
    std::string wanted = std::string("\"") + name + "\"=dword:";
    while (std::getline(in, line))
        if (strncasecmp(line.c_str(), wanted.c_str(), wanted.size()) == 0)
            return line.substr(wanted.size());
    return "<missing>";
}

// With the keyboard alone: the name typed, Tab from the field to Open and
// on to Cipher !, and Enter presses it; the focus stays there after its
// box.
TEST_F(MainWindowTest, TabAndEnterCipherWithTheKeyboardAlone)
{
    folder_.Write("work/a.txt", "abc");
    RunMainWindow([](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "a.txt");
        headless::PressTab(window);
        EXPECT_EQ(headless::Focused(window), IDC_MAIN_OPEN);
        headless::PressTab(window);
        EXPECT_TRUE(headless::PressEnter(window));
        EXPECT_EQ(headless::Focused(window), IDC_MAIN_CIPHER);
    });
    EXPECT_EQ(BoxesOfMain(), std::vector<std::string>{TextCiphered});
    EXPECT_EQ(folder_.Size("work/a.txt.xor"), 3 + 8);
}

TEST_F(MainWindowTest, EscEnterAndOtherNotificationsDoNothing)
{
    // The file exists, so an Enter or a message wrongly taken for Cipher would leave an output and
    // a box, and the checks after the run would see it.
    folder_.Write("work/a.txt", "a");
    RunMainWindow([](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "a.txt");
        EXPECT_TRUE(headless::PressEscape(window));
        EXPECT_TRUE(headless::PressEnter(window));
        // A button's number with a notification code other than a click.
        SendMessageA(window, WM_COMMAND, (1u << 16) | IDC_MAIN_QUIT, 0);
        // The high word of WM_COMMAND's wParam is the notification code and the low word the
        // control's number. A click has code 0; the codes 1 and 5 sent here must not set off Quit
        // or Cipher.
        SendMessageA(window, WM_COMMAND, (5u << 16) | IDC_MAIN_CIPHER, 0);
        EXPECT_TRUE(headless::IsOpen(window));
    });
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(folder_.Exists("work/a.txt.xor"));
}

// Gives Press the shape that CloseWay needs, a function of the window alone, so that Quit can
// stand beside CloseBox and AltF4.
bool PressQuit(HWND window)
{
    return headless::Press(window, IDC_MAIN_QUIT);
}

class ClosingTest : public MainWindowTest,
                    public ::testing::WithParamInterface<CloseWay> {
};

// The owner key loaded from a conf file reaches the key store only when
// the main window closes.
TEST_P(ClosingTest, SavesTheKeyStateAndEnds)
{
    // The four bytes are read lowest first: 44 33 22 11 becomes the key 0x11223344, the "11223344"
    // looked for in the registry file below.
    folder_.Write("work/kestrine.conf", std::string("\x44\x33\x22\x11", 4));
    std::string registry = registry_->File();
    std::string keyAtStart = RegistryFileValue(registry, OwnerKeyValue);
    ASSERT_NE(keyAtStart, "<missing>");
    // If the file held this value from the start, the check after closing would prove nothing.
    ASSERT_NE(keyAtStart, "11223344");

    // Must be set before Options is pressed, since it plays the user in the window that the press
    // opens: it loads the conf file and leaves.
    headless::OnDialog(IDD_OPTIONS, [](HWND options) {
        headless::Press(options, IDC_OPTIONS_LOAD_CONF);
        headless::Press(options, IDC_OPTIONS_QUIT);
    });
    INT_PTR result = RunMainWindow([&](HWND window) {
        headless::Press(window, IDC_MAIN_OPTIONS);
        // The Options window is closed by now and the new key is loaded, but the file on disk must
        // still hold the old one.
        EXPECT_EQ(RegistryFileValue(registry, OwnerKeyValue), keyAtStart);
        EXPECT_TRUE(GetParam().close(window));
        EXPECT_FALSE(headless::IsOpen(window));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(RegistryFileValue(registry, OwnerKeyValue), "11223344");
    char seed[16];
    // Eight digits with leading zeros, the form in which the file holds a dword.
    snprintf(seed, sizeof seed, "%08x", App.Seed1);
    EXPECT_EQ(RegistryFileValue(registry, Seed1Value), seed);
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingTest,
                         ::testing::Values(CloseWay{"CloseBox",
                                                    headless::CloseBox},
                                           CloseWay{"AltF4", headless::AltF4},
                                           CloseWay{"Quit", PressQuit}),
                         CloseWayName);

// As the Linux program runs for now: no display, the window closes at once.
TEST_F(MainWindowTest, WithoutADisplayItClosesAndSavesTheKeyState)
{
    // The leading zero shows that the value is written to the file with all eight digits, in lower
    // case: "0badcafe".
    App.Seed1 = 0x0BADCAFEu;
    ::testing::internal::CaptureStderr();
    // Called directly, with no callback to drive the window, so the call can return only because
    // the window closes by itself.
    EXPECT_EQ(DialogBoxParamA(App.Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL,
                              MainDialogProc, 0),
              0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("display"),
              std::string::npos);
    EXPECT_EQ(RegistryFileValue(registry_->File(), Seed1Value), "0badcafe");
}

// --- Files dropped on the window ----------------------------------------

// The first file dropped, several at once too, is the input as if chosen
// with Open: in the field and in InFileName, which the next Open starts
// from; the window comes to the front and the drop is released.
TEST_F(MainWindowTest, FirstDroppedFileBecomesTheInputAsIfOpened)
{
    folder_.Write("work/notes.txt", CountingBytes(100));
    const std::string path = folder_.Path("work/notes.txt");
    // This file is never created; as the second in the drop it must simply be passed over.
    const std::string other = folder_.Path("work/other.txt");
    RunMainWindow([&](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "typed.txt");
        EXPECT_TRUE(user32::DropFiles(window, {path, other}));
        EXPECT_EQ(headless::Text(window, IDC_MAIN_FILENAME), path);
        EXPECT_EQ(user32::ForegroundWindow(), window);
        EXPECT_EQ(user32::DropsHeld(), 0u);
        // The cancelled Open is there only to record the name it starts from; the field keeps the
        // dropped path, which Cipher then uses.
        headless::QueueFileCancel();
        headless::Press(window, IDC_MAIN_OPEN);
        headless::Press(window, IDC_MAIN_CIPHER);
    });
    EXPECT_STREQ(App.InFileName, path.c_str());
    ASSERT_EQ(headless::FileDialogs().size(), 1u);
    EXPECT_EQ(headless::FileDialogs()[0].initialFile, path);
    EXPECT_EQ(BoxesOfMain(), std::vector<std::string>{TextCiphered});
    EXPECT_TRUE(folder_.Exists("work/notes.txt.xor"));
}

// The length counts the whole name with its leading slash and without the final NUL, so it must be
// at least 1.
struct DroppedName {
    const char *label;
    size_t length;
    bool taken;
};

void PrintTo(const DroppedName &name, std::ostream *out)
{
    *out << name.label;
}

class DroppedNameTest : public MainWindowTest,
                        public ::testing::WithParamInterface<DroppedName> {};

// A name that does not fit a name buffer is refused whole, never cut
// short, which could name another file.
TEST_P(DroppedNameTest, TakenOnlyWhenItFits)
{
    const DroppedName &c = GetParam();
    // With MAX_PATH at 260, the longest name is a slash and 258 letters, 259 characters and a NUL.
    // One letter more would need 261. No such file is made, so a name that fits is taken without a
    // check that it exists.
    const std::string name = "/" + std::string(c.length - 1, 'a');
    lstrcpyA(App.InFileName, "earlier.txt");
    RunMainWindow([&](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "typed.txt");
        // True for the long names too: the window accepts the drop and only then refuses the name,
        // with a box.
        EXPECT_TRUE(user32::DropFiles(window, {name}));
        EXPECT_EQ(headless::Text(window, IDC_MAIN_FILENAME),
                  c.taken ? name : "typed.txt");
        // A refused name must not keep the drop from being released.
        EXPECT_EQ(user32::DropsHeld(), 0u);
    });
    EXPECT_EQ(std::string(App.InFileName), c.taken ? name : "earlier.txt");
    if (c.taken)
        EXPECT_TRUE(BoxTexts().empty());
    else
        ExpectOnlyWarning(TextNameTooLong);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, DroppedNameTest,
    ::testing::Values(DroppedName{"longest_that_fits", MAX_PATH - 1, true},
                      DroppedName{"one_too_long", MAX_PATH, false},
                      DroppedName{"far_too_long", 4096, false}),
    [](const ::testing::TestParamInfo<DroppedName> &info) {
        return std::string(info.param.label);
    });

// During long work a drop is ignored like every other input, and released.
TEST_F(MainWindowTest, DropDuringLongWorkIsIgnored)
{
    RunMainWindow([&](HWND window) {
        headless::Type(window, IDC_MAIN_FILENAME, "typed.txt");
        BeginLongWork(window);
        user32::DropFiles(window, {folder_.Path("work/dropped.txt")});
        // Checked while the work is still going on: the drop is released at once, not kept until
        // the end.
        EXPECT_EQ(user32::DropsHeld(), 0u);
        EndLongWork();
        EXPECT_EQ(headless::Text(window, IDC_MAIN_FILENAME), "typed.txt");
    });
    EXPECT_TRUE(BoxTexts().empty());
}

// Only a usable window whose template takes files gets a drop: not the
// Options window, nor the main window under it; nor does a drop of no file.
TEST_F(MainWindowTest, DropIsRefusedWhereNoFileCanBeTaken)
{
    const std::string path = folder_.Path("work/notes.txt");
    // They start as true so that the test fails if the callback never runs.
    bool optionsTook = true, mainTookUnderOptions = true, noFileTaken = true;
    RunOverMainWindow(IDC_MAIN_OPTIONS, IDD_OPTIONS, [&](HWND options) {
        optionsTook = user32::DropFiles(options, {path});
        // The main window does take drops at other times, so this refusal comes from the Options
        // window open over it.
        mainTookUnderOptions = user32::DropFiles(main_, {path});
        noFileTaken = user32::DropFiles(main_, {});
    });
    EXPECT_FALSE(optionsTook);
    EXPECT_FALSE(mainTookUnderOptions);
    EXPECT_FALSE(noFileTaken);
    EXPECT_EQ(user32::DropsHeld(), 0u);
    EXPECT_STREQ(App.InFileName, "");
}

} // namespace
