// The stand-in's part of the Windows shell: it reads the association's
// class keys as the registry commits them and keeps the user's desktop
// files in step.
//   $XDG_DATA_HOME/mime/packages/kestrine-xor.xml       the type
//   $XDG_DATA_HOME/applications/kestrine-xorfile.desktop the program
//   $XDG_CONFIG_HOME/mimeapps.list                       the default
// The entry is a file of its own, not the installed kestrine.desktop, so
// that removing the association never takes away an installed menu entry.
// The files change only when the keys do, so a default the user picks
// later in the desktop's settings stays theirs, and a commit of other keys
// never depends on them.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel32_errors.h"
#include "kestrine_mime_package.h"
#include "shell_association.h"
#include "shell_files.h"

using kernel32::RegistryErrorFromErrno;
using namespace shell;

namespace {

const char ClassesPath[] = "HKEY_LOCAL_MACHINE\\Software\\Classes\\";
const char AnyFileCommandKey[] = "*\\shell\\Kestrine\\command";

// What the entry remembers of its edit of mimeapps.list beyond its own
// line, so that Remove takes away exactly what Set added.
const char MimeAppsRecordKey[] = "X-Kestrine-MimeApps=";
enum MimeAppsRecord { NothingAdded, SectionAdded, FileAdded };
const char *const MimeAppsRecordNames[] = {"", "added-section", "added-file"};

// A key's default text, up to its first zero; "" when there is none.
std::string DefaultText(const registry::CommitView &keys,
                        const std::string &path)
{
    DWORD type = 0;
    std::string data;
    if (!keys.ReadValue(path, "", &type, &data) || type != REG_SZ)
        return "";
    return data.substr(0, data.find('\0'));
}

// What the class keys ask of the desktop: the command that opens a ".xor"
// file (that of the class ".xor" names), and the one of the "Kestrine"
// entry of every file's menu.
struct AssociationKeys {
    std::string openCommand;
    std::string anyFileCommand;

    bool operator==(const AssociationKeys &other) const
    {
        return openCommand == other.openCommand &&
               anyFileCommand == other.anyFileCommand;
    }
};

AssociationKeys KeysOf(const registry::CommitView &tree)
{
    AssociationKeys keys;
    std::string className = DefaultText(tree, std::string(ClassesPath) + ".xor");
    if (registry::IsValidKeyName(className))
        keys.openCommand =
            DefaultText(tree, ClassesPath + className + "\\Shell\\open\\command");
    keys.anyFileCommand = DefaultText(tree, std::string(ClassesPath) + AnyFileCommandKey);
    return keys;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// folder below the home; "" when neither is known.
std::string BaseFolder(const char *variable, const char *belowHome)
{
    const char *value = getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char *home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + belowHome;
    return "";
}

struct DesktopFiles {
    std::string mimeFolder; // the MIME database the package belongs to
    std::string package;
    std::string applications;
    std::string entry;
    std::string mimeApps;
};

bool LocateDesktopFiles(DesktopFiles *files)
{
    std::string data = BaseFolder("XDG_DATA_HOME", "/.local/share");
    std::string config = BaseFolder("XDG_CONFIG_HOME", "/.config");
    if (data.empty() || config.empty())
        return false;
    files->mimeFolder = data + "/mime";
    files->package = files->mimeFolder + "/packages/kestrine-xor.xml";
    files->applications = data + "/applications";
    files->entry = files->applications + "/" + AssociationEntryName;
    files->mimeApps = config + "/mimeapps.list";
    return true;
}

// The program the entry starts for a command: the command's own when it
// names one by its full path, else the program that runs now.
LONG ProgramToStart(const std::string &command, std::string *program)
{
    *program = ProgramOfCommand(command);
    if (!program->empty() && (*program)[0] == '/')
        return ERROR_SUCCESS;
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return RegistryErrorFromErrno(errno);
    program->assign(self, (size_t)length);
    return ERROR_SUCCESS;
}

// One entry serves both commands, so that a ".xor" file does not list
// Kestrine twice: GIO offers the entry of a type for every type below it.
std::string EntryText(const std::string &execProgram, bool opensXor,
                      bool opensAnyFile, MimeAppsRecord record)
{
    std::string types;
    if (opensXor)
        types += std::string(XorMimeType) + ";";
    if (opensAnyFile)
        types += std::string(AnyFileMimeType) + ";";
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Kestrine\n"
                       "Comment=Cipher any file into a .xor file and back\n"
                       "Exec=" + execProgram + " %f\n"
                       "Icon=kestrine\n"
                       "Terminal=false\n"
                       "MimeType=" + types + "\n"
                       "NoDisplay=true\n";
    if (record != NothingAdded)
        text += std::string(MimeAppsRecordKey) + MimeAppsRecordNames[record] + "\n";
    return text;
}

MimeAppsRecord RecordOf(const std::string &entry)
{
    for (int record = FileAdded; record > NothingAdded; --record)
        if (entry.find("\n" + std::string(MimeAppsRecordKey) +
                       MimeAppsRecordNames[record] + "\n") != std::string::npos)
            return (MimeAppsRecord)record;
    return NothingAdded;
}

// Makes the file at path hold text, or go when it is not wanted, noting
// first what it was; a file that already is so is left alone.
LONG PutFile(FileJournal *journal, const std::string &path, bool wanted,
             const std::string &text, bool *touched)
{
    std::string now;
    struct stat info;
    bool exists = lstat(path.c_str(), &info) == 0;
    if (!wanted && !exists)
        return ERROR_SUCCESS;
    if (wanted && exists && S_ISREG(info.st_mode) && ReadOwnText(path, &now) &&
        now == text)
        return ERROR_SUCCESS;
    journal->Note(path);
    *touched = true;
    return wanted ? ReplaceText(path, text, 0644) : RemoveFile(path);
}

// The edit of mimeapps.list that a change of the keys asks for. The
// default changes only with the open command, so that one the user picked
// since stays theirs; the record in the entry follows what Set added.
struct MimeAppsEdit {
    std::string path; // the file behind a link, edited where it is
    bool edit = false;
    bool keep = true; // false: the file Set made goes again
    std::string text;
};

LONG PlanMimeAppsEdit(const std::string &mimeApps, const AssociationKeys &before,
                      const AssociationKeys &after, MimeAppsRecord *record,
                      MimeAppsEdit *plan)
{
    plan->path = FileBehind(mimeApps);
    if (before.openCommand == after.openCommand)
        return ERROR_SUCCESS;
    std::string now;
    if (!ReadText(plan->path, &now))
        return ERROR_ACCESS_DENIED;
    if (!after.openCommand.empty()) {
        bool addedSection = false;
        plan->text = WithKestrineDefault(now, &addedSection);
        if (!Exists(plan->path))
            *record = FileAdded;
        else if (addedSection && *record == NothingAdded)
            *record = SectionAdded;
    } else {
        plan->text = WithoutKestrineDefault(now, *record != NothingAdded);
        plan->keep = !(*record == FileAdded && plan->text.empty());
        *record = NothingAdded;
    }
    plan->edit = plan->text != now || !plan->keep;
    return ERROR_SUCCESS;
}

LONG FollowKeys(const DesktopFiles &files, const AssociationKeys &before,
                const AssociationKeys &after)
{
    const bool opensXor = !after.openCommand.empty();
    const bool opensAnyFile = !after.anyFileCommand.empty();
    std::string entryNow;
    if (!ReadOwnText(files.entry, &entryNow))
        return ERROR_ACCESS_DENIED;
    MimeAppsRecord record = RecordOf(entryNow);
    MimeAppsEdit mimeApps;
    LONG planned = PlanMimeAppsEdit(files.mimeApps, before, after, &record, &mimeApps);
    if (planned != ERROR_SUCCESS)
        return planned;

    std::string entry;
    if (opensXor || opensAnyFile) {
        std::string program, execProgram;
        LONG status = ProgramToStart(opensXor ? after.openCommand : after.anyFileCommand,
                                     &program);
        if (status != ERROR_SUCCESS)
            return status;
        if (!ExecProgramText(program, &execProgram))
            return ERROR_INVALID_NAME;
        entry = EntryText(execProgram, opensXor, opensAnyFile, record);
    }

    // Set writes the type, then the entry that opens it, then the default
    // that names the entry; Remove goes the other way round, so that the
    // desktop never names a file that is not there.
    FileJournal journal;
    bool packageTouched = false, entryTouched = false, mimeAppsTouched = false;
    LONG status = ERROR_SUCCESS;
    if (opensXor) {
        status = PutFile(&journal, files.package, true, KestrineMimePackage,
                         &packageTouched);
        if (status == ERROR_SUCCESS)
            status = PutFile(&journal, files.entry, true, entry, &entryTouched);
        if (status == ERROR_SUCCESS && mimeApps.edit)
            status = PutFile(&journal, mimeApps.path, mimeApps.keep, mimeApps.text,
                             &mimeAppsTouched);
    } else {
        if (mimeApps.edit)
            status = PutFile(&journal, mimeApps.path, mimeApps.keep, mimeApps.text,
                             &mimeAppsTouched);
        if (status == ERROR_SUCCESS)
            status = PutFile(&journal, files.entry, opensAnyFile, entry, &entryTouched);
        if (status == ERROR_SUCCESS)
            status = PutFile(&journal, files.package, false, "", &packageTouched);
    }
    if (status != ERROR_SUCCESS)
        journal.Undo(); // the call fails, so the desktop keeps no half
    // The files are what counts; the caches are only rebuilt from them, so
    // a tool that is missing or fails leaves the call a success. GIO finds
    // an entry's types through the folder's cache only.
    if (packageTouched)
        RunQuietly("update-mime-database", files.mimeFolder);
    if (entryTouched)
        RunQuietly("update-desktop-database", files.applications);
    return status;
}

} // namespace

LONG SyncShellAssociation(const registry::CommitView &committed,
                          const registry::CommitView &next)
{
    AssociationKeys before = KeysOf(committed), after = KeysOf(next);
    if (before == after)
        return ERROR_SUCCESS;
    DesktopFiles files;
    if (!LocateDesktopFiles(&files))
        return after == AssociationKeys() ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
    return FollowKeys(files, before, after);
}

void ObserveRegistryCommits()
{
    registry::SetCommitObserver(SyncShellAssociation);
}
