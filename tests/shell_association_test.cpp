// The association as the Linux desktop sees it: the program's own
// SetAssociation and RemoveAssociation, then the desktop's own tools
// (xdg-mime, gio, desktop-file-validate) asked about the result, with the
// XDG folders and the registry private to each test.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "keys/key_store.h"
#include "options/association.h"
#include "platform/posix/shell/shell_association.h"
#include "support/program_fixture.h"

namespace {

// The bytes are awkward on purpose: CRLF line ends, blanks around one equals sign, the
// association's own type in another section and no line end after the last line. An update that
// tidied up any of these would fail the byte-for-byte comparisons.
const char UserMimeApps[] =
    "# my own defaults\r\n"
    "[Added Associations]\r\n"
    "application/x-kestrine-xor=other.desktop;\r\n"
    "\r\n"
    "[Default Applications]\r\n"
    "text/plain=editor.desktop;\r\n"
    "image/png = viewer.desktop;\r\n"
    "[Removed Associations]\r\n"
    "application/pdf=reader.desktop;";

class ShellAssociationTest : public ProgramTest {
protected:
    // The desktop follows the registry as it does in the program, whose
    // entry makes the same call.
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Installed only once the base fixture is up, and taken out by TearDown before the base
        // goes down, so the observer is in place only while the fixture is.
        ObserveRegistryCommits();
    }
    void TearDown() override
    {
        // Taken out first, so that no registry commit during the base tear-down or in a later test
        // of this process reaches the desktop code.
        registry::SetCommitObserver(nullptr);
        ProgramTest::TearDown();
    }

    std::string Data(const std::string &name) const
    {
        return registry_->DataHome() + "/" + name;
    }
    std::string MimeApps() const { return folder_.Path("config/mimeapps.list"); }
    std::string EntryFile() const
    {
        // Several tests reach this same file through folder_ as
        // config/data-home/applications/kestrine-xorfile.desktop, so DataHome and
        // AssociationEntryName have to agree with that literal.
        return Data(std::string("applications/") + shell::AssociationEntryName);
    }

    // What a shell command prints, its last line end taken off. The
    // desktop named is one whose xdg-mime asks GIO, which reads the user's
    // own MIME database; the generic path only knows file(1)'s types.
    static std::string Output(const std::string &command)
    {
        // The shell applies leading assignments to one simple command, so command has to be a
        // single one. Warnings on stderr are dropped to keep them out of the compared text; a
        // command that fails shows only in what it printed, as its exit status is not looked at.
        std::string line = "XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local " +
                           command + " 2>/dev/null";
        FILE *pipe = popen(line.c_str(), "r");
        if (!pipe)
            return "<popen failed>";
        std::string text;
        char buffer[512];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, got);
        pclose(pipe);
        // Every newline at the end goes, not just one, and a command that printed nothing gives an
        // empty text.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // Single quotes keep the shell from reading blanks, dollars and backquotes in path; path
    // itself must hold no single quote, which would end the quoting early.
    static std::string Quoted(const std::string &path) { return "'" + path + "'"; }

    // The file is really written before the question, so the answer can come from the name or from
    // the content, and a test picks which by making only one of them fit.
    std::string FileType(const std::string &name, const std::string &bytes)
    {
        folder_.Write(name, bytes);
        return Output("xdg-mime query filetype " + Quoted(folder_.Path(name)));
    }

    std::string DefaultApplication()
    {
        return Output(std::string("xdg-mime query default ") + shell::XorMimeType);
    }

    // Two marker texts keep two failures apart: "<no key>" when the key cannot be opened, as after
    // a removal, and "<no value>" when the key is there but its default value cannot be read, as
    // after a refused write.
    std::string OpenCommandValue()
    {
        HKEY key = NULL;
        char text[1024] = {0};
        // One byte less than the buffer is offered, so the last zero of the cleared array stays
        // and ends the text even when the stored value has no terminator.
        DWORD size = sizeof text - 1, type = 0;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, XorFileOpenCommandKey, 0,
                          KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return "<no key>";
        LSTATUS status = RegQueryValueExA(key, NULL, NULL, &type, (LPBYTE)text, &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? text : "<no value>";
    }

    // The running program is the test binary itself, so that is the path SetAssociation is
    // expected to register.
    static std::string Program()
    {
        char path[4096] = {0};
        ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        // readlink adds no terminator and gives -1 on failure, so the text is built from the
        // length, and a failure gives an empty path.
        return std::string(path, length > 0 ? (size_t)length : 0);
    }

    bool DesktopFilesGone()
    {
        return !folder_.Exists("config/data-home/applications/kestrine-xorfile.desktop") &&
               !folder_.Exists("config/data-home/mime/packages/kestrine-xor.xml");
    }
};

TEST_F(ShellAssociationTest, SetMakesTheDesktopOpenXorFilesWithThisProgram)
{
    SetAssociation();

    // This content has no signature, so only the name's ending can give the type; the next check
    // turns that round with an ending that says nothing.
    EXPECT_EQ(FileType("notes.xor", "not ciphered at all"), shell::XorMimeType);
    // The length is given because a zero follows XOR and would end a plain C string there. The 13
    // bytes are 3 letters, 5 escaped bytes, the 4 letters of body and the literal's closing zero.
    EXPECT_EQ(FileType("renamed.bin", std::string("XOR\0\1\2\3\4body", 13)),
              shell::XorMimeType)
        << "the signature alone names the type";
    EXPECT_EQ(DefaultApplication(), shell::AssociationEntryName);

    std::string entry = folder_.Read("config/data-home/applications/kestrine-xorfile.desktop");
    // The newlines on both sides make this match a whole line. Program() is compared as it stands,
    // which holds only while the test binary's path needs no quoting or escaping in an Exec line.
    EXPECT_NE(entry.find("\nExec=" + Program() + " %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-kestrine-xor;\n"), std::string::npos);
    // Zero means the validator ran and accepted the entry; when the tool is not installed the
    // shell exits with 127, which fails here too.
    EXPECT_EQ(system(("desktop-file-validate " + Quoted(EntryFile())).c_str()), 0);
    // The registry keys are the same as on Windows.
    EXPECT_EQ(OpenCommandValue(), "\"" + Program() + "\" \"%1\"");
}

TEST_F(ShellAssociationTest, RemoveTakesEverythingAwayAgain)
{
    SetAssociation();
    RemoveAssociation();

    // Only inequality is asked: without the association the type depends on the MIME database and
    // the content, so no particular answer can be expected.
    EXPECT_NE(FileType("notes.xor", "not ciphered at all"), shell::XorMimeType);
    EXPECT_EQ(DefaultApplication(), "");
    EXPECT_TRUE(DesktopFilesGone());
    EXPECT_EQ(OpenCommandValue(), "<no key>");
}

// make install into ~/.local puts its own entry and type in the same
// folders: the association's files are others, and removing it leaves those.
TEST_F(ShellAssociationTest, RemoveLeavesAnInstalledEntryAndType)
{
    // mkdir makes one level at a time, so parents come first. The association then meets folders
    // that already exist and hold files of others.
    mkdir(registry_->DataHome().c_str(), 0700);
    mkdir(Data("applications").c_str(), 0700);
    mkdir(Data("mime").c_str(), 0700);
    mkdir(Data("mime/packages").c_str(), 0700);
    folder_.Write("config/data-home/applications/kestrine.desktop", "installed entry");
    folder_.Write("config/data-home/mime/packages/kestrine.xml", "installed type");

    SetAssociation();
    RemoveAssociation();
    EXPECT_TRUE(DesktopFilesGone());
    EXPECT_EQ(folder_.Read("config/data-home/applications/kestrine.desktop"), "installed entry");
    EXPECT_EQ(folder_.Read("config/data-home/mime/packages/kestrine.xml"), "installed type");
}

TEST_F(ShellAssociationTest, TheUsersOtherMimeAppsLinesStayByteForByte)
{
    folder_.Write("config/mimeapps.list", UserMimeApps);
    SetAssociation();
    std::string set = folder_.Read("config/mimeapps.list");
    std::string expected = UserMimeApps;
    // The header has 22 characters and its CRLF two more, so adding 24 gives the start of the line
    // below it, where a new default is expected.
    size_t below = expected.find("[Default Applications]\r\n") + 24;
    // The inserted line ends in a bare newline even though its neighbours end in CRLF; the
    // expectation fixes this, so a change to the line end shows up here.
    expected.insert(below, "application/x-kestrine-xor=kestrine-xorfile.desktop;\n");
    EXPECT_EQ(set, expected);
    EXPECT_EQ(DefaultApplication(), shell::AssociationEntryName);

    RemoveAssociation();
    // Removal has to give back the exact original, including the missing line end after the last
    // line and the same type's line under Added Associations.
    EXPECT_EQ(folder_.Read("config/mimeapps.list"), UserMimeApps);
}

TEST_F(ShellAssociationTest, AMimeAppsListKeptElsewhereThroughALinkStaysThere)
{
    folder_.Write("dotfiles-mimeapps.list", UserMimeApps);
    ASSERT_EQ(symlink(folder_.Path("dotfiles-mimeapps.list").c_str(),
                      MimeApps().c_str()), 0);
    SetAssociation();
    struct stat info;
    // lstat looks at the link itself, where stat would follow it. Writing a new file and renaming
    // it over the list would turn the link into a plain file and leave the real list out of date.
    ASSERT_EQ(lstat(MimeApps().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_NE(folder_.Read("dotfiles-mimeapps.list").find("kestrine-xorfile.desktop"),
              std::string::npos);
}

// A default the user picks afterwards in the desktop's settings is theirs:
// later registry writes, such as the key store's at every close, leave it.
TEST_F(ShellAssociationTest, ALaterRegistryWriteLeavesTheUsersNewDefault)
{
    SetAssociation();
    const std::string chosen = "[Default Applications]\n"
                               "application/x-kestrine-xor=other.desktop;\n";
    // The whole list is replaced behind the program's back, as a settings dialog would do it,
    // while the registry still holds the program's open command.
    folder_.Write("config/mimeapps.list", chosen);
    LoadKeyState();
    SaveKeyState();
    // This asks for the command the registry already holds, so even an explicit repeat must not
    // take the default back.
    SetAssociation();
    EXPECT_EQ(folder_.Read("config/mimeapps.list"), chosen);

    // The default now names other.desktop, so the list has nothing of the association's to take
    // out, yet its own two files still have to go.
    RemoveAssociation();
    EXPECT_EQ(folder_.Read("config/mimeapps.list"), chosen);
    EXPECT_TRUE(DesktopFilesGone());
}

TEST_F(ShellAssociationTest, AFolderThatCannotBeWrittenFailsTheRegistryCall)
{
    mkdir(registry_->DataHome().c_str(), 0700);
    // A plain file where the folder should be makes every write below it fail, for root as well,
    // which taking away permissions would not do.
    folder_.Write("config/data-home/applications", "a file, not a folder");

    SetAssociation();
    // The key stays but its value does not: creating the key asks nothing of the desktop, and only
    // setting the command does.
    EXPECT_EQ(OpenCommandValue(), "<no value>")
        << "the open command is not kept when the desktop could not follow it";
    EXPECT_TRUE(DesktopFilesGone());
    EXPECT_NE(FileType("notes.xor", "x"), shell::XorMimeType);

    HKEY key = NULL;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, XorFileOpenCommandKey, 0, NULL,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL,
                              &key, &disposition),
              ERROR_SUCCESS);
    // SetAssociation returns nothing to check here, so the registry call is made directly to see
    // that the error reaches the caller.
    EXPECT_NE(RegSetValueA(key, NULL, REG_SZ, "\"/bin/kestrine\" \"%1\"", 0),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(DesktopFilesGone()) << "a failed call leaves no half behind";
}

TEST_F(ShellAssociationTest, AMimeAppsListThatCannotBeWrittenKeepsTheAssociation)
{
    SetAssociation();
    unlink(MimeApps().c_str());
    // With a folder under the list's name the default cannot be taken out, so the removal fails at
    // that step.
    mkdir(MimeApps().c_str(), 0700); // a folder in its place

    EXPECT_NE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, XorFileOpenCommandKey), ERROR_SUCCESS);
    // The key and the entry both survive the refused deletion, so registry and desktop still agree
    // and the removal can be tried again.
    EXPECT_NE(OpenCommandValue(), "<no key>");
    EXPECT_TRUE(folder_.Exists("config/data-home/applications/kestrine-xorfile.desktop"));
}

struct ExecCase {
    const char *path;
    const char *exec; // as the entry's key file holds it
};

// Two layers are checked at once. Quoting puts a backslash before a dollar, backquote, double
// quote or backslash, and the key file then doubles every backslash. One backslash in a path thus
// becomes two, then four in the file, written as eight in the literal here. A percent sign is
// doubled without needing quotes, and an apostrophe needs quotes but no backslash.
TEST(ShellExecText, QuotesAndEscapesAsTheEntryRulesAsk)
{
    const ExecCase cases[] = {
        {"/opt/kestrine/kestrine", "/opt/kestrine/kestrine"},
        {"/home/me/My Tools/kestrine", "\"/home/me/My Tools/kestrine\""},
        {"/tmp/100%/kestrine", "/tmp/100%%/kestrine"},
        {"/tmp/a$b`c/kestrine", "\"/tmp/a\\\\$b\\\\`c/kestrine\""},
        {"/tmp/say \"hi\"/k", "\"/tmp/say \\\\\"hi\\\\\"/k\""},
        {"/tmp/back\\slash/k", "\"/tmp/back\\\\\\\\slash/k\""},
        {"/tmp/it's/k", "\"/tmp/it's/k\""},
    };
    for (const ExecCase &c : cases) {
        std::string text;
        ASSERT_TRUE(shell::ExecProgramText(c.path, &text)) << c.path;
        EXPECT_EQ(text, c.exec) << c.path;
    }
    std::string text;
    // A path with a line break is refused rather than escaped.
    EXPECT_FALSE(shell::ExecProgramText("/tmp/new\nline/k", &text));
}

// The entry, written for a program whose path needs quoting and escapes,
// passes the desktop's own validator, and GIO, reading its Exec back,
// starts exactly that program with exactly the file opened.
TEST_F(ShellAssociationTest, AnEntryForAPathWithBlanksAndDollarsStartsThatProgram)
{
    // No % here: GIO looks for the program before it reads %% back as %.
    const std::string tools = "My $Tools `x` back\\slash it's";
    ASSERT_EQ(mkdir(folder_.Path(tools).c_str(), 0700), 0);
    const std::string program = folder_.Path(tools + "/kestrine");
    // The script writes its arguments into a file named after its own path, so the place of that
    // file proves which program ran and its content what it was given. printf adds no newline, so
    // the content can be compared directly.
    folder_.Write(tools + "/kestrine", "#!/bin/sh\nprintf '%s' \"$*\" > \"$0.opened\"\n");
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);

    // Called first to create the key; the value set below then replaces the test binary with the
    // script, and the commit rewrites the entry.
    SetAssociation();
    HKEY key = NULL;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, XorFileOpenCommandKey, 0,
                            KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    // The registry form only puts quotes around the path and escapes nothing, so all the escaping
    // in the entry has to come from the translation.
    std::string command = "\"" + program + "\" \"%1\"";
    ASSERT_EQ(RegSetValueA(key, NULL, REG_SZ, command.c_str(), 0), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(system(("desktop-file-validate " + Quoted(EntryFile())).c_str()), 0);

    folder_.Write("a file.xor", "x");
    Output("gio launch " + Quoted(EntryFile()) + " " + Quoted(folder_.Path("a file.xor")));
    // The launched program may still be starting when gio returns, so its file is awaited for up
    // to 100 times 50 ms, about 5 seconds.
    for (int tries = 0; tries < 100 && !folder_.Exists(tools + "/kestrine.opened"); ++tries)
        usleep(50 * 1000);
    ASSERT_TRUE(folder_.Exists(tools + "/kestrine.opened"))
        << folder_.Read("config/data-home/applications/kestrine-xorfile.desktop");
    EXPECT_EQ(folder_.Read(tools + "/kestrine.opened"), folder_.Path("a file.xor"));
}

struct MimeAppsCase {
    const char *what;
    const char *before;
    const char *set;   // after WithKestrineDefault
    const char *unset; // after WithoutKestrineDefault of before
};

// These functions turn one text into another without touching a file. Setting replaces the whole
// value, so a list of a, ours and b becomes ours alone; unsetting takes out only ours and leaves a
// and b, closed with a semicolon even where the input had none. A line is dropped altogether only
// when ours was its sole entry.
TEST(ShellMimeApps, ChangesOnlyTheOneDefaultLine)
{
    const MimeAppsCase cases[] = {
        {"no file yet", "",
         "[Default Applications]\napplication/x-kestrine-xor=kestrine-xorfile.desktop;\n",
         ""},
        {"no line end at the end", "[Other]\na=b",
         "[Other]\na=b\n[Default Applications]\n"
         "application/x-kestrine-xor=kestrine-xorfile.desktop;\n",
         "[Other]\na=b"},
        {"the header last, without a line end", "[Default Applications]",
         "[Default Applications]\napplication/x-kestrine-xor=kestrine-xorfile.desktop;\n",
         "[Default Applications]"},
        {"another program's default is replaced, and never removed",
         "[Default Applications]\r\napplication/x-kestrine-xor=other.desktop;\r\nz=y\r\n",
         "[Default Applications]\r\napplication/x-kestrine-xor=kestrine-xorfile.desktop;\r\nz=y\r\n",
         "[Default Applications]\r\napplication/x-kestrine-xor=other.desktop;\r\nz=y\r\n"},
        {"ours among others: only ours goes",
         "[Default Applications]\napplication/x-kestrine-xor=a.desktop;kestrine-xorfile.desktop;b.desktop\n",
         "[Default Applications]\napplication/x-kestrine-xor=kestrine-xorfile.desktop;\n",
         "[Default Applications]\napplication/x-kestrine-xor=a.desktop;b.desktop;\n"},
        {"the same type in another section is not ours",
         "[Added Associations]\napplication/x-kestrine-xor=kestrine-xorfile.desktop;\n",
         "[Added Associations]\napplication/x-kestrine-xor=kestrine-xorfile.desktop;\n"
         "[Default Applications]\napplication/x-kestrine-xor=kestrine-xorfile.desktop;\n",
         "[Added Associations]\napplication/x-kestrine-xor=kestrine-xorfile.desktop;\n"},
        {"our line alone goes, with its line end",
         "[Default Applications]\na=b\napplication/x-kestrine-xor=kestrine-xorfile.desktop;\nc=d\n",
         "[Default Applications]\na=b\napplication/x-kestrine-xor=kestrine-xorfile.desktop;\nc=d\n",
         "[Default Applications]\na=b\nc=d\n"},
    };
    for (const MimeAppsCase &c : cases) {
        EXPECT_EQ(shell::WithKestrineDefault(c.before), c.set) << c.what;
        EXPECT_EQ(shell::WithoutKestrineDefault(c.before), c.unset) << c.what;
        // Setting must be repeatable: a second pass finds its own line and must neither add
        // another nor change a byte.
        EXPECT_EQ(shell::WithKestrineDefault(shell::WithKestrineDefault(c.before)), c.set)
            << c.what << ": setting twice";
    }
}

} // namespace
