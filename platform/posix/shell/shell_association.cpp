// The stand-in's part of the Windows shell: it reads the association's
// class keys as the registry commits them and keeps the user's desktop
// files in step.
//   $XDG_DATA_HOME/mime/packages/kestrine-xor.xml       the type
//   $XDG_DATA_HOME/applications/kestrine-xorfile.desktop the program, when
//       no installed kestrine.desktop starts it
//   $XDG_CONFIG_HOME/mimeapps.list                       the default, and
//       the installed entry taken off ".xor" files after a Remove
//   $XDG_DATA_HOME/kestrine/mimeapps-edits               what Set and Remove
//       added to mimeapps.list beyond their own lines
//   the action files of every file's menu (shell_actions.h)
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
#include "shell_actions.h"
#include "shell_association.h"
#include "shell_files.h"

using kernel32::RegistryErrorFromErrno;
using namespace shell;

namespace {

const char ClassesPath[] = "HKEY_LOCAL_MACHINE\\Software\\Classes\\";
const char AnyFileCommandKey[] = "*\\shell\\Kestrine\\command";

// What Set and Remove added to mimeapps.list beyond their own lines, so
// that the file comes back as it was: one word a line.
enum MimeAppsAdded : unsigned {
    DefaultsSectionAdded = 1,
    FileAdded = 2,
    RemovedSectionAdded = 4,
};
const char *const MimeAppsAddedNames[] = {"defaults-section", "file", "removed-section"};
const int MimeAppsAddedCount = 3;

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
    std::string dataHome;
    std::string mimeFolder; // the MIME database the package belongs to
    std::string package;
    std::string applications;
    std::string entry;
    std::string mimeApps;
    std::string edits;
};

bool LocateDesktopFiles(DesktopFiles *files)
{
    std::string data = BaseFolder("XDG_DATA_HOME", "/.local/share");
    std::string config = BaseFolder("XDG_CONFIG_HOME", "/.config");
    if (data.empty() || config.empty())
        return false;
    files->dataHome = data;
    files->mimeFolder = data + "/mime";
    files->package = files->mimeFolder + "/packages/kestrine-xor.xml";
    files->applications = data + "/applications";
    files->entry = files->applications + "/" + AssociationEntryName;
    files->mimeApps = config + "/mimeapps.list";
    files->edits = data + "/kestrine/mimeapps-edits";
    return true;
}

// The kestrine.desktop GIO takes: the first one in the user's data folder
// and then the system's, in the order of XDG_DATA_DIRS. "" when none.
std::string InstalledEntry(const std::string &dataHome)
{
    const char *dirs = getenv("XDG_DATA_DIRS");
    std::string folders = dataHome + ":" +
                          (dirs && dirs[0] ? dirs : "/usr/local/share/:/usr/share/");
    for (size_t from = 0; from <= folders.size();) {
        size_t colon = folders.find(':', from);
        if (colon == std::string::npos)
            colon = folders.size();
        std::string folder = folders.substr(from, colon - from);
        from = colon + 1;
        std::string text;
        if (folder.empty() || folder[0] != '/')
            continue;
        std::string path = folder + "/applications/" + InstalledEntryName;
        if (Exists(path) && ReadText(path, &text))
            return text;
    }
    return "";
}

// Whether the entry's text has the line whole.
bool HasLine(const std::string &text, const std::string &line)
{
    return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

// Whether the entry's MimeType lists the ".xor" files' type.
bool OpensXorFiles(const std::string &entry)
{
    size_t key = ("\n" + entry).find("\nMimeType=");
    if (key == std::string::npos)
        return false;
    size_t end = entry.find('\n', key);
    std::string types = ";" + entry.substr(key + 9, end == std::string::npos
                                                        ? std::string::npos
                                                        : end - key - 9) + ";";
    return types.find(std::string(";") + XorMimeType + ";") != std::string::npos;
}

unsigned ReadEdits(const std::string &path)
{
    std::string text;
    unsigned added = 0;
    if (!ReadOwnText(path, &text))
        return 0;
    for (int i = 0; i < MimeAppsAddedCount; ++i)
        if (HasLine(text, MimeAppsAddedNames[i]))
            added |= 1u << i;
    return added;
}

std::string EditsText(unsigned added)
{
    std::string text;
    for (int i = 0; i < MimeAppsAddedCount; ++i)
        if (added & (1u << i))
            text += std::string(MimeAppsAddedNames[i]) + "\n";
    return text;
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

// The entry names ".xor" files' type only: the menu entry of every file
// is the action files' (shell_actions.h), never a type's program.
std::string EntryText(const std::string &execProgram)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kestrine\n"
           "Comment=Scramble any file into a .xor file and back (no encryption)\n"
           "Exec=" + execProgram + " %f\n"
           "Icon=kestrine\n"
           "Terminal=false\n"
           "MimeType=" + std::string(XorMimeType) + ";\n"
           "NoDisplay=true\n";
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

// What the keys ask of the desktop's files once they have changed.
struct DesktopPlan {
    bool opensXor = false;
    std::string anyFileProgram; // "" when no file's menu has Kestrine
    // The entry that opens ".xor" files: the installed one when it starts
    // the same program, else ours, whose text this is.
    std::string entryName;
    std::string entryText;
    // An installed entry offers ".xor" files, so that after a Remove
    // mimeapps.list has to take it off them for this user.
    bool installedOffers = false;
};

LONG PlanDesktop(const DesktopFiles &files, const AssociationKeys &after,
                 DesktopPlan *plan)
{
    plan->opensXor = !after.openCommand.empty();
    std::string installed = InstalledEntry(files.dataHome);
    plan->installedOffers = OpensXorFiles(installed);
    if (!after.anyFileCommand.empty()) {
        LONG status = ProgramToStart(after.anyFileCommand, &plan->anyFileProgram);
        if (status != ERROR_SUCCESS)
            return status;
    }
    if (!plan->opensXor)
        return ERROR_SUCCESS;
    std::string program, execProgram;
    LONG status = ProgramToStart(after.openCommand, &program);
    if (status != ERROR_SUCCESS)
        return status;
    if (!ExecProgramText(program, &execProgram))
        return ERROR_INVALID_NAME;
    if (plan->installedOffers && HasLine(installed, "Exec=" + execProgram + " %f")) {
        plan->entryName = InstalledEntryName;
    } else {
        plan->entryName = AssociationEntryName;
        plan->entryText = EntryText(execProgram);
    }
    return ERROR_SUCCESS;
}

// The edit of mimeapps.list that a change of the keys asks for. It
// changes only with the open command, so that a default the user picked
// since stays theirs. Set makes its entry the default and gives the
// installed one back to ".xor" files; Remove takes both entries out of the
// default, and the installed one off ".xor" files when it offers them.
struct MimeAppsEdit {
    std::string path; // the file behind a link, edited where it is
    bool edit = false;
    bool keep = true; // false: the file Set made goes again
    std::string text;
    unsigned added = 0;
};

LONG PlanMimeAppsEdit(const DesktopFiles &files, const AssociationKeys &before,
                      const AssociationKeys &after, const DesktopPlan &desktop,
                      MimeAppsEdit *plan)
{
    plan->path = FileBehind(files.mimeApps);
    plan->added = ReadEdits(files.edits);
    if (before.openCommand == after.openCommand)
        return ERROR_SUCCESS;
    std::string now, text;
    if (!ReadText(plan->path, &now))
        return ERROR_ACCESS_DENIED;
    unsigned &added = plan->added;
    if (!Exists(plan->path))
        added |= FileAdded;
    bool section = false;
    if (desktop.opensXor) {
        text = WithoutListed(now, RemovedHeader, InstalledEntryName,
                             added & RemovedSectionAdded);
        added &= ~RemovedSectionAdded;
        const char *other = desktop.entryName == InstalledEntryName
                                ? AssociationEntryName : InstalledEntryName;
        text = WithoutListed(text, DefaultsHeader, other, false);
        text = WithListed(text, DefaultsHeader, desktop.entryName, &section);
        if (section)
            added |= DefaultsSectionAdded;
    } else {
        text = WithoutListed(now, DefaultsHeader, InstalledEntryName, false);
        text = WithoutListed(text, DefaultsHeader, AssociationEntryName,
                             added & DefaultsSectionAdded);
        added &= ~DefaultsSectionAdded;
        if (desktop.installedOffers) {
            text = WithListed(text, RemovedHeader, InstalledEntryName, &section);
            if (section)
                added |= RemovedSectionAdded;
        }
    }
    if ((added & FileAdded) && text.empty()) {
        plan->keep = false;
        added = 0;
    }
    // After a Remove the file is the user's again but for the removal.
    if (!desktop.opensXor)
        added &= RemovedSectionAdded;
    plan->text = text;
    plan->edit = text != now || !plan->keep;
    return ERROR_SUCCESS;
}

// The files a change writes, each noted in the journal first, in the
// order that never leaves the desktop naming a file that is not there:
// Set writes the type, the entry and the actions before the list that
// names the entry; Remove goes the other way round.
struct Touched {
    bool package = false, entry = false, mimeApps = false, edits = false;
};

LONG PutDesktopFiles(const DesktopFiles &files, const DesktopPlan &desktop,
                     const MimeAppsEdit &mimeApps, FileJournal *journal,
                     Touched *touched)
{
    const bool ownEntry = !desktop.entryText.empty();
    LONG status = ERROR_SUCCESS;
    auto putList = [&] {
        if (status == ERROR_SUCCESS && mimeApps.edit)
            status = PutFile(journal, mimeApps.path, mimeApps.keep, mimeApps.text,
                             &touched->mimeApps);
        if (status == ERROR_SUCCESS)
            status = PutFile(journal, files.edits, mimeApps.added != 0,
                             EditsText(mimeApps.added), &touched->edits);
    };
    if (!desktop.opensXor)
        putList();
    if (status == ERROR_SUCCESS)
        status = PutFile(journal, files.package, desktop.opensXor, KestrineMimePackage,
                         &touched->package);
    if (status == ERROR_SUCCESS)
        status = PutFile(journal, files.entry, ownEntry, desktop.entryText,
                         &touched->entry);
    if (status == ERROR_SUCCESS)
        status = PutActionFiles(journal, files.dataHome, desktop.anyFileProgram);
    if (desktop.opensXor)
        putList();
    return status;
}

LONG FollowKeys(const DesktopFiles &files, const AssociationKeys &before,
                const AssociationKeys &after)
{
    DesktopPlan desktop;
    LONG status = PlanDesktop(files, after, &desktop);
    MimeAppsEdit mimeApps;
    if (status == ERROR_SUCCESS)
        status = PlanMimeAppsEdit(files, before, after, desktop, &mimeApps);
    if (status != ERROR_SUCCESS)
        return status;
    FileJournal journal;
    Touched touched;
    status = PutDesktopFiles(files, desktop, mimeApps, &journal, &touched);
    if (status != ERROR_SUCCESS)
        journal.Undo(); // the call fails, so the desktop keeps no half
    // The files are what counts; the caches are only rebuilt from them, so
    // a tool that is missing or fails leaves the call a success. GIO finds
    // an entry's types through the folder's cache only.
    if (touched.package)
        RunQuietly("update-mime-database", files.mimeFolder);
    if (touched.entry)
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
