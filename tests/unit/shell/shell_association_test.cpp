// The association as the Linux desktop sees it: the program's own
// SetAssociation and RemoveAssociation, then the desktop's own tools
// (xdg-mime, gio, desktop-file-validate) asked about the result, with the
// XDG folders and the registry private to each test.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "keys/key_store.h"
#include "options/association.h"
#include "shell_actions.h"
#include "shell_association.h"
#include "tests/support/program_fixture.h"

namespace {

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
    // The system's data folders are a private one too, where a test puts
    // the package's entry, so that a Kestrine installed on this machine
    // does not answer for the association.
    void SetUp() override
    {
        ProgramTest::SetUp();
        const char *dirs = getenv("XDG_DATA_DIRS");
        hadDataDirs_ = dirs != nullptr;
        previousDataDirs_ = dirs ? dirs : "";
        mkdir(SystemData().c_str(), 0700);
        setenv("XDG_DATA_DIRS", SystemData().c_str(), 1);
        ObserveRegistryCommits();
    }
    void TearDown() override
    {
        registry::SetCommitObserver(nullptr);
        if (hadDataDirs_)
            setenv("XDG_DATA_DIRS", previousDataDirs_.c_str(), 1);
        else
            unsetenv("XDG_DATA_DIRS");
        ProgramTest::TearDown();
    }

    std::string SystemData() const { return folder_.Path("system-data"); }

    // The package's own entry and type, as apt installs them, for the
    // program given, with the caches the package's triggers build.
    // prefix is "system-data", or "config/data-home" for make install's
    // into the user's own data folder.
    void InstallPackageEntry(const std::string &program,
                             const std::string &prefix = "system-data")
    {
        std::string exec;
        ASSERT_TRUE(shell::ExecProgramText(program, &exec));
        const std::string share = folder_.Path(prefix);
        ASSERT_EQ(system(("mkdir -p " + Quoted(share + "/applications") + " " +
                          Quoted(share + "/mime/packages")).c_str()), 0);
        folder_.Write(prefix + "/applications/kestrine.desktop",
                      "[Desktop Entry]\nType=Application\nName=Kestrine\n"
                      "Exec=" + exec + " %f\nIcon=kestrine\nTerminal=false\n"
                      "Categories=Utility;\nMimeType=application/x-kestrine-xor;\n");
        folder_.Write(prefix + "/mime/packages/kestrine.xml", KestrineMimeXml());
        ASSERT_EQ(system(("update-desktop-database " + Quoted(share + "/applications") +
                          " && update-mime-database " + Quoted(share + "/mime")).c_str()),
                  0);
    }
    static std::string KestrineMimeXml()
    {
        FILE *file = fopen(KESTRINE_SOURCE_DIR "/desktop/kestrine-xor.xml", "rb");
        std::string text;
        char buffer[4096];
        size_t got;
        while (file && (got = fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        if (file)
            fclose(file);
        return text;
    }

    std::string Data(const std::string &name) const
    {
        return registry_->DataHome() + "/" + name;
    }
    std::string MimeApps() const { return folder_.Path("config/mimeapps.list"); }
    std::string EntryFile() const
    {
        return Data(std::string("applications/") + shell::AssociationEntryName);
    }

    // What a shell command prints, its last line end taken off. The
    // desktop named is one whose xdg-mime asks GIO, which reads the user's
    // own MIME database; the generic path only knows file(1)'s types.
    std::string Output(const std::string &command) const
    {
        std::string line = "XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local " + command +
                           " 2>/dev/null";
        FILE *pipe = popen(line.c_str(), "r");
        if (!pipe)
            return "<popen failed>";
        std::string text;
        char buffer[512];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, got);
        pclose(pipe);
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    static std::string Quoted(const std::string &path) { return shell::ShellQuoted(path); }

    std::string FileType(const std::string &name, const std::string &bytes)
    {
        folder_.Write(name, bytes);
        return Output("xdg-mime query filetype " + Quoted(folder_.Path(name)));
    }

    std::string DefaultApplication()
    {
        return Output(std::string("xdg-mime query default ") + shell::XorMimeType);
    }

    std::string OpenCommandValue()
    {
        HKEY key = NULL;
        char text[1024] = {0};
        DWORD size = sizeof text - 1, type = 0;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, XorFileOpenCommandKey, 0,
                          KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return "<no key>";
        LSTATUS status = RegQueryValueExA(key, NULL, NULL, &type, (LPBYTE)text, &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? text : "<no value>";
    }

    static std::string Program()
    {
        char path[4096] = {0};
        ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        return std::string(path, length > 0 ? (size_t)length : 0);
    }

    // The open command of the ".xor" class, as another program might set it.
    static LONG SetOpenCommand(const std::string &command)
    {
        return SetDefault(XorFileOpenCommandKey, command);
    }
    static LONG SetDefault(const char *path, const std::string &text)
    {
        HKEY key = NULL;
        DWORD disposition = 0;
        LONG status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, NULL,
                                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL,
                                      &key, &disposition);
        if (status != ERROR_SUCCESS)
            return status;
        status = RegSetValueA(key, NULL, REG_SZ, text.c_str(), 0);
        RegCloseKey(key);
        return status;
    }

    void MakeDataFolders()
    {
        mkdir(registry_->DataHome().c_str(), 0700);
        mkdir(Data("applications").c_str(), 0700);
        mkdir(Data("mime").c_str(), 0700);
        mkdir(Data("mime/packages").c_str(), 0700);
    }

    bool DesktopFilesGone()
    {
        for (const char *action : shell::ActionFiles)
            if (folder_.Exists(std::string("config/data-home/") + action))
                return false;
        return !folder_.Exists("config/data-home/applications/kestrine-xorfile.desktop") &&
               !folder_.Exists("config/data-home/mime/packages/kestrine-xor.xml") &&
               !folder_.Exists("config/data-home/kestrine/mimeapps-edits");
    }

    bool hadDataDirs_ = false;
    std::string previousDataDirs_;
};

TEST_F(ShellAssociationTest, SetMakesTheDesktopOpenXorFilesWithThisProgram)
{
    SetAssociation();

    EXPECT_EQ(FileType("notes.xor", "not ciphered at all"), shell::XorMimeType);
    EXPECT_EQ(FileType("renamed.bin", std::string("XOR\0\1\2\3\4body", 13)),
              shell::XorMimeType)
        << "the signature alone names the type";
    EXPECT_EQ(DefaultApplication(), shell::AssociationEntryName);

    std::string entry = folder_.Read("config/data-home/applications/kestrine-xorfile.desktop");
    EXPECT_NE(entry.find("\nExec=" + Program() + " %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-kestrine-xor;\n"), std::string::npos)
        << "the entry names no other type";
    EXPECT_EQ(system(("desktop-file-validate " + Quoted(EntryFile())).c_str()), 0);
    // The registry keys are the same as on Windows.
    EXPECT_EQ(OpenCommandValue(), "\"" + Program() + "\" \"%1\"");
}

TEST_F(ShellAssociationTest, RemoveTakesEverythingAwayAgain)
{
    SetAssociation();
    RemoveAssociation();

    EXPECT_NE(FileType("notes.xor", "not ciphered at all"), shell::XorMimeType);
    EXPECT_EQ(DefaultApplication(), "");
    EXPECT_TRUE(DesktopFilesGone());
    EXPECT_EQ(OpenCommandValue(), "<no key>");
}

// make install into ~/.local puts its own entry and type in the same
// folders: the association's files are others, and removing it leaves those.
TEST_F(ShellAssociationTest, RemoveLeavesAnInstalledEntryAndType)
{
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
    size_t below = expected.find("[Default Applications]\r\n") + 24;
    expected.insert(below, "application/x-kestrine-xor=kestrine-xorfile.desktop;\n");
    EXPECT_EQ(set, expected);
    EXPECT_EQ(DefaultApplication(), shell::AssociationEntryName);

    RemoveAssociation();
    EXPECT_EQ(folder_.Read("config/mimeapps.list"), UserMimeApps);
}

TEST_F(ShellAssociationTest, AMimeAppsListKeptElsewhereThroughALinkStaysThere)
{
    folder_.Write("dotfiles-mimeapps.list", UserMimeApps);
    ASSERT_EQ(symlink(folder_.Path("dotfiles-mimeapps.list").c_str(),
                      MimeApps().c_str()), 0);
    SetAssociation();
    struct stat info;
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
    folder_.Write("config/mimeapps.list", chosen);
    LoadKeyState(KeyMayLiveInMemory);
    SaveKeyState();
    SetAssociation();
    EXPECT_EQ(folder_.Read("config/mimeapps.list"), chosen);

    RemoveAssociation();
    EXPECT_EQ(folder_.Read("config/mimeapps.list"), chosen);
    EXPECT_TRUE(DesktopFilesGone());
}

TEST_F(ShellAssociationTest, AFolderThatCannotBeWrittenFailsTheRegistryCall)
{
    mkdir(registry_->DataHome().c_str(), 0700);
    folder_.Write("config/data-home/applications", "a file, not a folder");

    SetAssociation();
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
    EXPECT_NE(RegSetValueA(key, NULL, REG_SZ, "\"/bin/kestrine\" \"%1\"", 0),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(DesktopFilesGone()) << "a failed call leaves no half behind";
}

TEST_F(ShellAssociationTest, AMimeAppsListThatCannotBeWrittenKeepsTheAssociation)
{
    SetAssociation();
    unlink(MimeApps().c_str());
    mkdir(MimeApps().c_str(), 0700); // a folder in its place

    EXPECT_NE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, XorFileOpenCommandKey), ERROR_SUCCESS);
    EXPECT_NE(OpenCommandValue(), "<no key>");
    EXPECT_TRUE(folder_.Exists("config/data-home/applications/kestrine-xorfile.desktop"));
}

struct ExecCase {
    const char *path;
    const char *exec; // as the entry's key file holds it
};

TEST(ShellExecText, QuotesAndEscapesAsTheEntryRulesAsk)
{
    const ExecCase cases[] = {
        {"/opt/kestrine/kestrine", "/opt/kestrine/kestrine"},
        {"/home/me/My Tools/kestrine", "\"/home/me/My Tools/kestrine\""},
        {"/opt/caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac/k", "/opt/caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac/k"},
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
    // No entry names these so that GIO starts them: GIO refuses an entry
    // that is not UTF-8, and looks for the program before it reads %% as %.
    const char *const refused[] = {
        "/tmp/new\nline/k", "/tmp/100%/kestrine", "/tmp/caf\xe9/k",
        "/tmp/over\xc0\xaflong/k", "/tmp/cut\xe6\x97", "/tmp/surrogate\xed\xa0\x80/k",
    };
    for (const char *path : refused) {
        std::string text;
        EXPECT_FALSE(shell::ExecProgramText(path, &text)) << path;
    }
}

TEST(ShellExecText, TheProgramOfTheAssociationsOwnCommandIsAllBetweenItsQuotes)
{
    EXPECT_EQ(shell::ProgramOfCommand("\"/opt/my \"tools\"/k\" \"%1\""), "/opt/my \"tools\"/k");
    EXPECT_EQ(shell::ProgramOfCommand("\"/opt/k\" \"%1\""), "/opt/k");
    EXPECT_EQ(shell::ProgramOfCommand("\"/opt/a b/k\" -x"), "/opt/a b/k");
    EXPECT_EQ(shell::ProgramOfCommand("/usr/bin/k %1"), "/usr/bin/k");
}

// The entry, written for a program whose path needs quoting and escapes,
// passes the desktop's own validator, and GIO, reading its Exec back,
// starts exactly that program with exactly the file opened; a program
// planted where an Exec line cut at a double quote would point never runs.
TEST_F(ShellAssociationTest, AnEntryForAnOddProgramPathStartsThatProgram)
{
    const char *const folders[] = {
        "My $Tools `x` back\\slash it's",
        "my \"tools\"",
        "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac",
    };
    const std::string script = "#!/bin/sh\nprintf '%s' \"$*\" > \"$0.opened\"\n";
    folder_.Write("my ", script); // where `Exec="…/my " %f` would point
    ASSERT_EQ(chmod(folder_.Path("my ").c_str(), 0755), 0);
    ASSERT_EQ(SetAssociation(), true);
    folder_.Write("a file.xor", "x");
    for (const char *tools : folders) {
        ASSERT_EQ(mkdir(folder_.Path(tools).c_str(), 0700), 0) << tools;
        const std::string program = folder_.Path(std::string(tools) + "/kestrine");
        folder_.Write(std::string(tools) + "/kestrine", script);
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);

        ASSERT_EQ(SetOpenCommand("\"" + program + "\" \"%1\""), ERROR_SUCCESS) << tools;
        EXPECT_EQ(system(("desktop-file-validate " + Quoted(EntryFile())).c_str()), 0)
            << tools;
        Output("gio launch " + Quoted(EntryFile()) + " " + Quoted(folder_.Path("a file.xor")));
        const std::string opened = std::string(tools) + "/kestrine.opened";
        for (int tries = 0; tries < 100 && !folder_.Exists(opened); ++tries)
            usleep(50 * 1000);
        ASSERT_TRUE(folder_.Exists(opened))
            << folder_.Read("config/data-home/applications/kestrine-xorfile.desktop");
        EXPECT_EQ(folder_.Read(opened), folder_.Path("a file.xor")) << tools;
    }
    EXPECT_FALSE(folder_.Exists("my .opened"));
}

// A path that no entry can name so that GIO starts it fails the call with
// the association's own failure, and leaves the association as it was.
TEST_F(ShellAssociationTest, AProgramPathNoEntryCanNameIsRefused)
{
    const char *const programs[] = {"/opt/100%/kestrine", "/opt/caf\xe9/kestrine"};
    ASSERT_EQ(SetAssociation(), true);
    const std::string entry = folder_.Read("config/data-home/applications/kestrine-xorfile.desktop");
    const std::string command = OpenCommandValue();
    for (const char *program : programs) {
        EXPECT_NE(SetOpenCommand("\"" + std::string(program) + "\" \"%1\""), ERROR_SUCCESS)
            << program;
        EXPECT_EQ(OpenCommandValue(), command) << program;
        EXPECT_EQ(folder_.Read("config/data-home/applications/kestrine-xorfile.desktop"), entry)
            << program;
    }
    RemoveAssociation();
    ASSERT_EQ(SetOpenCommand("\"/opt/100%/kestrine\" \"%1\""), ERROR_SUCCESS)
        << "the class names no open command yet: nothing for the desktop";
    ASSERT_EQ(SetDefault(XorExtensionKey, "xorfile"), ERROR_INVALID_NAME)
        << "now the class is that of \".xor\", and its command cannot be named";
    EXPECT_TRUE(DesktopFilesGone());
}

// A link planted at one of the association's own files is replaced, and
// the file it leads to is never written, by a Set or by a Remove.
TEST_F(ShellAssociationTest, ALinkAtAnAssociationFileIsReplacedNotWrittenThrough)
{
    const char *const names[] = {
        "config/data-home/applications/kestrine-xorfile.desktop",
        "config/data-home/mime/packages/kestrine-xor.xml",
    };
    for (const char *name : names) {
        MakeDataFolders();
        folder_.Write("victim", "the user's own file");
        ASSERT_EQ(symlink(folder_.Path("victim").c_str(), folder_.Path(name).c_str()), 0);

        EXPECT_TRUE(SetAssociation()) << name;
        struct stat info;
        ASSERT_EQ(lstat(folder_.Path(name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
        EXPECT_EQ(folder_.Read("victim"), "the user's own file") << name;
        EXPECT_EQ(DefaultApplication(), shell::AssociationEntryName) << name;

        ASSERT_EQ(unlink(folder_.Path(name).c_str()), 0);
        ASSERT_EQ(symlink(folder_.Path("victim").c_str(), folder_.Path(name).c_str()), 0);
        EXPECT_TRUE(RemoveAssociation()) << name;
        EXPECT_EQ(folder_.Read("victim"), "the user's own file") << name;
        EXPECT_TRUE(DesktopFilesGone()) << name;
    }

    // A set that fails at the default puts the link it replaced back.
    const char *const entry = names[0];
    ASSERT_EQ(symlink(folder_.Path("victim").c_str(), folder_.Path(entry).c_str()), 0);
    ASSERT_EQ(mkdir(folder_.Path("dotfiles").c_str(), 0700), 0);
    const std::string longName = "dotfiles/" + std::string(250, 'm');
    folder_.Write(longName, UserMimeApps);
    unlink(MimeApps().c_str());
    ASSERT_EQ(symlink(folder_.Path(longName).c_str(), MimeApps().c_str()), 0);
    EXPECT_FALSE(SetAssociation());
    char target[4096] = {0};
    EXPECT_GT(readlink(folder_.Path(entry).c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), folder_.Path("victim"));
    EXPECT_EQ(folder_.Read("victim"), "the user's own file");
}

// A set that cannot write one of the desktop's files fails, and takes away
// what it wrote before, or puts back what it replaced. A file is kept from
// being replaced by a name too long to have a temporary name beside it,
// which holds for root as well.
TEST_F(ShellAssociationTest, ASetThatFailsMidwayTakesBackWhatItWrote)
{
    ASSERT_EQ(mkdir(folder_.Path("dotfiles").c_str(), 0700), 0);
    const std::string longName = "dotfiles/" + std::string(250, 'm');
    folder_.Write(longName, UserMimeApps);
    const char *const steps[] = {"the type", "the entry", "the default"};
    for (int failing = 0; failing < 3; ++failing) {
        MakeDataFolders();
        std::string blocker;
        if (failing < 2) {
            const char *name = failing == 0 ? "config/data-home/mime/packages"
                                            : "config/data-home/applications";
            blocker = folder_.Path(name);
            ASSERT_EQ(system(("rm -rf " + Quoted(blocker)).c_str()), 0);
            folder_.Write(name, "a file, not a folder");
        } else {
            blocker = MimeApps();
            ASSERT_EQ(symlink(folder_.Path(longName).c_str(), blocker.c_str()), 0);
        }

        EXPECT_FALSE(SetAssociation()) << steps[failing];
        EXPECT_EQ(OpenCommandValue(), "<no value>") << steps[failing];
        EXPECT_TRUE(DesktopFilesGone()) << steps[failing];
        EXPECT_EQ(folder_.Read(longName), UserMimeApps) << steps[failing];
        EXPECT_NE(FileType("notes.xor", "x"), shell::XorMimeType) << steps[failing];
        ASSERT_EQ(system(("rm -rf " + Quoted(blocker)).c_str()), 0);
    }

    // The menu entry of every file is its own key: an action file that
    // cannot be written fails that key alone, and leaves no action.
    MakeDataFolders();
    ASSERT_EQ(mkdir(Data("nemo").c_str(), 0700), 0);
    folder_.Write("config/data-home/nemo/actions", "a file, not a folder");
    EXPECT_FALSE(SetAssociation());
    EXPECT_NE(OpenCommandValue(), "<no value>");
    for (const char *action : shell::ActionFiles)
        EXPECT_FALSE(folder_.Exists(std::string("config/data-home/") + action)) << action;
    ASSERT_TRUE(RemoveAssociation());
    ASSERT_EQ(unlink(Data("nemo/actions").c_str()), 0);

    // A change of program that fails at the default puts the first
    // program's entry back.
    ASSERT_TRUE(SetAssociation());
    const std::string entry = folder_.Read("config/data-home/applications/kestrine-xorfile.desktop");
    folder_.Write(longName, "[Default Applications]\napplication/x-kestrine-xor=other.desktop;\n");
    ASSERT_EQ(unlink(MimeApps().c_str()), 0);
    ASSERT_EQ(symlink(folder_.Path(longName).c_str(), MimeApps().c_str()), 0);
    const std::string command = OpenCommandValue();
    EXPECT_NE(SetOpenCommand("\"/bin/true\" \"%1\""), ERROR_SUCCESS);
    EXPECT_EQ(OpenCommandValue(), command);
    EXPECT_EQ(folder_.Read("config/data-home/applications/kestrine-xorfile.desktop"), entry);
}

// The desktop's files concern the association only: a commit of any other
// key, the owner key at close above all, never waits on them.
TEST_F(ShellAssociationTest, TheDesktopsFilesNeverFailAnotherKeysCommit)
{
    ASSERT_TRUE(SetAssociation());
    // The entry is gone and applications/ can no longer hold one.
    ASSERT_EQ(system(("rm -rf " + Quoted(Data("applications"))).c_str()), 0);
    folder_.Write("config/data-home/applications", "a file, not a folder");
    ASSERT_EQ(unlink(MimeApps().c_str()), 0);
    ASSERT_EQ(mkdir(MimeApps().c_str(), 0700), 0);

    HKEY key = NULL;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\OvK\\Kestrine", 0, NULL,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL, &key,
                              &disposition),
              ERROR_SUCCESS);
    const DWORD ownerKey = 0x1234567;
    EXPECT_EQ(RegSetValueExA(key, "Owner Key", 0, REG_DWORD, (const BYTE *)&ownerKey,
                             sizeof ownerKey),
              ERROR_SUCCESS);
    DWORD read = 0, size = sizeof read;
    EXPECT_EQ(RegQueryValueExA(key, "Owner Key", NULL, NULL, (LPBYTE)&read, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(read, ownerKey);
    RegCloseKey(key);
    EXPECT_EQ(SetAssociation(), true) << "the keys are all there already";
}

// The menu entry of every file is never a type's program: GIO, which
// makes the one program that opens a type its default, must not give a
// file it cannot tell (application/octet-stream) to Kestrine.
TEST_F(ShellAssociationTest, KestrineIsNeverTheProgramOfAnyOtherType)
{
    folder_.Write("unknown.bin", std::string("\x01\x02\x03\xfe\xff\x00\x10", 7));
    const std::string fileType =
        Output("gio info -a standard::content-type " + Quoted(folder_.Path("unknown.bin")) +
               " | sed -n 's/^ *standard::content-type: //p'");
    ASSERT_EQ(fileType, shell::AnyFileMimeType);

    ASSERT_TRUE(SetAssociation());
    const char *const others[] = {shell::AnyFileMimeType, "text/plain", "inode/directory"};
    for (const char *type : others)
        EXPECT_EQ(Output(std::string("gio mime ") + type).find("kestrine"), std::string::npos)
            << type;
    EXPECT_NE(Output(std::string("gio mime ") + shell::XorMimeType)
                  .find("Registered applications:\n\t" + std::string(shell::AssociationEntryName)),
              std::string::npos);
}

// GIO's three lists for ".xor" files, the Kestrine entries in each counted.
struct GioLists {
    std::string defaultEntry;
    int registered = 0, recommended = 0;
};

// With the package's entry installed for the same program, Set makes that
// entry the default and writes none of its own, so that every list names
// Kestrine once; Remove takes it off ".xor" files for this user, and the
// next Set gives it back. An installed entry for another program (a build
// run from its folder beside the package) leaves Set its own entry.
TEST_F(ShellAssociationTest, SetAndRemoveWithAndWithoutThePackagesEntry)
{
    struct Case {
        const char *what;
        const char *installedFor; // "" none, "self" this program, else that path
        const char *setDefault;
        int registeredAfterSet;
    };
    const Case cases[] = {
        {"no installed entry", "", shell::AssociationEntryName, 1},
        {"the package's entry for this program", "self", shell::InstalledEntryName, 1},
        {"an installed entry for another program", "/bin/true",
         shell::AssociationEntryName, 2},
        {"make install's entry in the user's data folder", "home",
         shell::InstalledEntryName, 1},
    };
    auto lists = [this] {
        std::string text = Output(std::string("gio mime ") + shell::XorMimeType);
        GioLists found;
        size_t colon = text.find("”: ");
        if (colon != std::string::npos && text.compare(0, 7, "Default") == 0)
            found.defaultEntry = text.substr(colon + 5, text.find('\n') - colon - 5);
        size_t recommended = text.find("Recommended applications:");
        for (size_t at = text.find("\n\tkestrine"); at != std::string::npos;
             at = text.find("\n\tkestrine", at + 1))
            ++(at < recommended ? found.registered : found.recommended);
        return found;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system(("rm -rf " + Quoted(SystemData()) + " " + Quoted(MimeApps()) + " " +
                          Quoted(registry_->DataHome())).c_str()), 0);
        mkdir(SystemData().c_str(), 0700);
        const std::string installedFor = c.installedFor;
        if (installedFor == "home")
            InstallPackageEntry(Program(), "config/data-home");
        else if (!installedFor.empty())
            InstallPackageEntry(installedFor == "self" ? Program() : installedFor);
        ASSERT_TRUE(SetAssociation());
        GioLists set = lists();
        EXPECT_EQ(set.defaultEntry, c.setDefault);
        EXPECT_EQ(set.registered, c.registeredAfterSet);
        EXPECT_EQ(set.recommended, c.registeredAfterSet);
        EXPECT_EQ(folder_.Exists("config/data-home/applications/kestrine-xorfile.desktop"),
                  std::string(c.setDefault) == shell::AssociationEntryName);
        const std::string mimeAppsSet = folder_.Read("config/mimeapps.list");

        ASSERT_TRUE(RemoveAssociation());
        GioLists removed = lists();
        EXPECT_EQ(removed.defaultEntry, "");
        EXPECT_EQ(removed.registered + removed.recommended, 0)
            << Output(std::string("gio mime ") + shell::XorMimeType);
        EXPECT_EQ(folder_.Exists("config/data-home/kestrine/mimeapps-edits"),
                  c.installedFor[0] != '\0')
            << "the list of edits stays while the removal does";

        ASSERT_TRUE(SetAssociation());
        EXPECT_EQ(lists().defaultEntry, c.setDefault);
        EXPECT_EQ(folder_.Read("config/mimeapps.list"), mimeAppsSet)
            << "the next Set takes the removal away again";
        ASSERT_TRUE(RemoveAssociation());
    }
}

// Every file's menu: an action file for each file manager, ours by its
// marker, each in its format; Remove takes each away.
TEST_F(ShellAssociationTest, SetWritesAnActionForEveryFileManagerAndRemoveTakesThemAway)
{
    ASSERT_TRUE(SetAssociation());
    const unsigned modes[] = {0644, 0755, 0644, 0755};
    for (int i = 0; i < shell::ActionFileCount; ++i) {
        const std::string name = std::string("config/data-home/") + shell::ActionFiles[i];
        ASSERT_TRUE(folder_.Exists(name)) << name;
        EXPECT_TRUE(shell::IsOurAction(folder_.Read(name))) << name;
        EXPECT_EQ(folder_.Mode(name), modes[i]) << name;
    }
    // desktop-file-validate has rules for applications, links and folders
    // only, not for actions or service menus: each is read as the key file
    // it is, with the groups and keys its file manager looks for.
    const char *const keys[][3] = {
        {"Desktop Entry", "Profiles", "file;"},
        {"Desktop Entry", "Actions", "kestrine;"},
        {"Nemo Action", "Selection", "s"},
    };
    for (int i = 0; i < 3; ++i) {
        std::string python =
            "import sys; from gi.repository import GLib; "
            "k = GLib.KeyFile(); k.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE); "
            "print(k.get_string(sys.argv[2], sys.argv[3]))";
        EXPECT_EQ(Output("/usr/bin/python3 -c " + Quoted(python) + " " +
                         Quoted(Data(shell::ActionFiles[i])) + " " + Quoted(keys[i][0]) + " " +
                         Quoted(keys[i][1])),
                  keys[i][2])
            << shell::ActionFiles[i];
    }
    EXPECT_EQ(system(("sh -n " + Quoted(Data(shell::ActionFiles[3]))).c_str()), 0);

    ASSERT_TRUE(RemoveAssociation());
    EXPECT_TRUE(DesktopFilesGone());
}

// Each action starts the program of the registry's command with the one
// file, whatever the program's path and the file's name hold.
TEST_F(ShellAssociationTest, EachActionStartsTheProgramWithTheFile)
{
    // A program that notes its arguments, at a path that needs quoting.
    ASSERT_EQ(mkdir(folder_.Path("it's a \"$dir\"").c_str(), 0700), 0);
    const std::string program = folder_.Path("it's a \"$dir\"/kestrine");
    folder_.Write("it's a \"$dir\"/kestrine",
                  "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done >> " +
                      Quoted(folder_.Path("started")) + "\n");
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    ASSERT_EQ(SetDefault(ContextMenuCommandKey, "\"" + program + "\" \"%1\""), ERROR_SUCCESS);
    const std::string file = folder_.Path("a file's \"name\".txt");
    folder_.Write("a file's \"name\".txt", "x");
    folder_.Write("-x", "x");

    // The two desktop-entry formats, through GLib's own reading of Exec.
    for (int i = 0; i < 3; ++i) {
        std::string exec =
            Output("sed -n 's/^Exec=//p' " + Quoted(Data(shell::ActionFiles[i])));
        ASSERT_NE(exec, "") << shell::ActionFiles[i];
        std::string python =
            "import sys; from gi.repository import GLib; "
            "k = GLib.KeyFile(); k.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE); "
            "g = k.get_groups()[0][-1]; e = k.get_string(g, 'Exec'); "
            "a = GLib.shell_parse_argv(e)[1]; "
            "print('\\n'.join(sys.argv[2] if w in ('%f', '%F') else w for w in a))";
        std::string argv = Output("/usr/bin/python3 -c " + Quoted(python) + " " +
                                  Quoted(Data(shell::ActionFiles[i])) + " " +
                                  Quoted("a file's \"name\".txt"));
        EXPECT_EQ(argv, program + "\na file's \"name\".txt") << shell::ActionFiles[i];
    }
#ifdef KESTRINE_LIBFM_ACTIONS
    // PCManFM's library offers the freedesktop action for a file, and
    // starts it with the file.
    const std::string libfm = std::string(KESTRINE_LIBFM_ACTIONS) + " " + Quoted(file);
    EXPECT_EQ(Output(libfm + " 2>/dev/null | grep -x Kestrine"), "Kestrine");
    ASSERT_EQ(system(("rm -f " + Quoted(folder_.Path("started"))).c_str()), 0);
    ASSERT_EQ(system((libfm + " --launch Kestrine >/dev/null 2>&1 && sleep 0.3").c_str()), 0);
    EXPECT_EQ(folder_.Read("started"), file + "\n");
#endif
    ASSERT_EQ(system(("rm -f " + Quoted(folder_.Path("started"))).c_str()), 0);

    // The script, run as Nautilus runs it: in the folder shown, with the
    // chosen names.
    std::string run = "cd " + Quoted(folder_.Root()) + " && " +
                      Quoted(Data(shell::ActionFiles[3])) + " -x " + Quoted(file) +
                      " && wait && sleep 0.2";
    ASSERT_EQ(system(run.c_str()), 0);
    std::string started = folder_.Read("started");
    EXPECT_NE(started.find("./-x\n"), std::string::npos) << started;
    EXPECT_NE(started.find(file + "\n"), std::string::npos) << started;
}

// A file of the same name that is not ours, or a link there, stays as it
// is through Set and Remove; the others are still written and removed.
TEST_F(ShellAssociationTest, AnActionFileThatIsNotOursIsNeverTouched)
{
    const std::string theirs = std::string("config/data-home/") + shell::ActionFiles[2];
    const std::string linked = std::string("config/data-home/") + shell::ActionFiles[0];
    ASSERT_EQ(system(("mkdir -p " + Quoted(Data("nemo/actions")) + " " +
                      Quoted(Data("file-manager/actions"))).c_str()), 0);
    folder_.Write(theirs, "[Nemo Action]\nName=Kestrine\nExec=mine %F\n");
    folder_.Write("victim", "the user's own file");
    ASSERT_EQ(symlink(folder_.Path("victim").c_str(), folder_.Path(linked).c_str()), 0);

    ASSERT_TRUE(SetAssociation());
    EXPECT_EQ(folder_.Read(theirs), "[Nemo Action]\nName=Kestrine\nExec=mine %F\n");
    EXPECT_EQ(folder_.Read("victim"), "the user's own file");
    EXPECT_TRUE(shell::IsOurAction(
        folder_.Read(std::string("config/data-home/") + shell::ActionFiles[1])));
    ASSERT_TRUE(RemoveAssociation());
    EXPECT_EQ(folder_.Read(theirs), "[Nemo Action]\nName=Kestrine\nExec=mine %F\n");
    struct stat info;
    EXPECT_EQ(lstat(folder_.Path(linked).c_str(), &info), 0);
    EXPECT_FALSE(folder_.Exists(std::string("config/data-home/") + shell::ActionFiles[1]));
}

// The type's description is English, French in a French session, as GIO
// reads it from the user's MIME database.
TEST_F(ShellAssociationTest, TheTypeIsDescribedInEnglishAndInFrench)
{
    SetAssociation();
    const std::string describe =
        " LC_ALL=C.UTF-8 /usr/bin/python3 -c \"from gi.repository import Gio; "
        "print(Gio.content_type_get_description('" + std::string(shell::XorMimeType) + "'))\"";
    EXPECT_EQ(Output("LANGUAGE=en" + describe), "Kestrine ciphered file");
    EXPECT_EQ(Output("LANGUAGE=fr" + describe), "Fichier XOR");
}

// Set then Remove gives mimeapps.list back byte for byte when it had no
// default for the type; with two lines for the type, GIO reads the last.
TEST_F(ShellAssociationTest, SetThenRemoveLeavesMimeAppsAsItWas)
{
    const char *const files[] = {
        "",
        "[Added Associations]\napplication/pdf=reader.desktop;",
        "[Added Associations]\napplication/pdf=reader.desktop;\n",
        "[Default Applications]",
        UserMimeApps,
        "[Default Applications]\napplication/x-kestrine-xor=a.desktop;\n"
        "[Added Associations]\nx=y\n"
        "[Default Applications]\napplication/x-kestrine-xor=b.desktop;\n",
    };
    for (const char *before : files) {
        folder_.Write("config/mimeapps.list", before);
        ASSERT_TRUE(SetAssociation()) << before;
        EXPECT_EQ(DefaultApplication(), shell::AssociationEntryName) << before;
        ASSERT_TRUE(RemoveAssociation()) << before;
        EXPECT_EQ(folder_.Read("config/mimeapps.list"), before);
    }
    unlink(MimeApps().c_str());
    ASSERT_TRUE(SetAssociation());
    ASSERT_TRUE(RemoveAssociation());
    EXPECT_FALSE(folder_.Exists("config/mimeapps.list")) << "the file Set made goes";
}

struct MimeAppsCase {
    const char *what;
    const char *before;
    const char *set;      // WithKestrineDefault of before
    const char *setBack;  // WithoutKestrineDefault of set: before, unless it had ours
    const char *unset;    // WithoutKestrineDefault of before
};

#define XOR_TYPE "application/x-kestrine-xor="
#define OURS "kestrine-xorfile.desktop;"
#define DEFAULTS "[Default Applications]"

TEST(ShellMimeApps, ChangesOnlyTheDefaultGioReadsAndRemoveGivesTheFileBack)
{
    const MimeAppsCase cases[] = {
        {"no file yet", "", DEFAULTS "\n" XOR_TYPE OURS "\n", "", ""},
        {"no line end at the end", "[Other]\na=b",
         "[Other]\na=b\n" DEFAULTS "\n" XOR_TYPE OURS, "[Other]\na=b", "[Other]\na=b"},
        {"a line end at the end", "[Other]\na=b\n",
         "[Other]\na=b\n" DEFAULTS "\n" XOR_TYPE OURS "\n", "[Other]\na=b\n", "[Other]\na=b\n"},
        {"the header last, without a line end", DEFAULTS,
         DEFAULTS "\n" XOR_TYPE OURS, DEFAULTS, DEFAULTS},
        {"the header last, with its line end", DEFAULTS "\n",
         DEFAULTS "\n" XOR_TYPE OURS "\n", DEFAULTS "\n", DEFAULTS "\n"},
        {"another program's default comes after ours, and is never removed",
         DEFAULTS "\r\n" XOR_TYPE "other.desktop;\r\nz=y\r\n",
         DEFAULTS "\r\n" XOR_TYPE OURS "other.desktop;\r\nz=y\r\n",
         DEFAULTS "\r\n" XOR_TYPE "other.desktop;\r\nz=y\r\n",
         DEFAULTS "\r\n" XOR_TYPE "other.desktop;\r\nz=y\r\n"},
        {"two lines for the type: the last is the one GIO reads",
         DEFAULTS "\n" XOR_TYPE "a.desktop;\n" XOR_TYPE " b.desktop\n",
         DEFAULTS "\n" XOR_TYPE "a.desktop;\n" XOR_TYPE " " OURS "b.desktop\n",
         DEFAULTS "\n" XOR_TYPE "a.desktop;\n" XOR_TYPE " b.desktop\n",
         DEFAULTS "\n" XOR_TYPE "a.desktop;\n" XOR_TYPE " b.desktop\n"},
        {"two defaults sections: the last is the one GIO reads",
         DEFAULTS "\n" XOR_TYPE "a.desktop;\n[Other]\n" DEFAULTS "\n" XOR_TYPE "b.desktop;",
         DEFAULTS "\n" XOR_TYPE "a.desktop;\n[Other]\n" DEFAULTS "\n" XOR_TYPE OURS "b.desktop;",
         DEFAULTS "\n" XOR_TYPE "a.desktop;\n[Other]\n" DEFAULTS "\n" XOR_TYPE "b.desktop;",
         DEFAULTS "\n" XOR_TYPE "a.desktop;\n[Other]\n" DEFAULTS "\n" XOR_TYPE "b.desktop;"},
        {"ours among others moves first; Remove takes only ours",
         DEFAULTS "\n" XOR_TYPE "a.desktop;" OURS "b.desktop\n",
         DEFAULTS "\n" XOR_TYPE OURS "a.desktop;b.desktop\n",
         DEFAULTS "\n" XOR_TYPE "a.desktop;b.desktop\n",
         DEFAULTS "\n" XOR_TYPE "a.desktop;b.desktop\n"},
        {"the same type in another section is not ours",
         "[Added Associations]\n" XOR_TYPE OURS "\n",
         "[Added Associations]\n" XOR_TYPE OURS "\n" DEFAULTS "\n" XOR_TYPE OURS "\n",
         "[Added Associations]\n" XOR_TYPE OURS "\n",
         "[Added Associations]\n" XOR_TYPE OURS "\n"},
        {"our line alone goes, with its line end",
         DEFAULTS "\na=b\n" XOR_TYPE OURS "\nc=d\n",
         DEFAULTS "\na=b\n" XOR_TYPE OURS "\nc=d\n",
         DEFAULTS "\na=b\nc=d\n", DEFAULTS "\na=b\nc=d\n"},
        {"our line last without a line end goes with the one before it",
         DEFAULTS "\na=b\n" XOR_TYPE OURS, DEFAULTS "\na=b\n" XOR_TYPE OURS,
         DEFAULTS "\na=b", DEFAULTS "\na=b"},
    };
    for (const MimeAppsCase &c : cases) {
        bool addedSection = false;
        const std::string set = shell::WithKestrineDefault(c.before, &addedSection);
        EXPECT_EQ(set, c.set) << c.what;
        EXPECT_EQ(shell::WithoutKestrineDefault(set, addedSection), c.setBack) << c.what;
        EXPECT_EQ(shell::WithoutKestrineDefault(c.before, false), c.unset) << c.what;
        bool again = false;
        EXPECT_EQ(shell::WithKestrineDefault(set, &again), c.set) << c.what << ": setting twice";
        EXPECT_FALSE(again) << c.what;
    }
}

#undef XOR_TYPE
#undef OURS
#undef DEFAULTS

} // namespace
