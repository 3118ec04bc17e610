// The stand-in's part of the Windows shell: it reads the ".xor" class keys
// as the registry commits them and keeps the user's desktop files in step.
//   $XDG_DATA_HOME/mime/packages/kestrine-xor.xml       the type
//   $XDG_DATA_HOME/applications/kestrine-xorfile.desktop the program
//   $XDG_CONFIG_HOME/mimeapps.list                       the default
// The entry is a file of its own, not the installed kestrine.desktop, so
// that removing the association never takes away an installed menu entry.
// The files themselves hold the state: nothing is rewritten while they
// match the keys, so a default the user picks later in the desktop's
// settings stays theirs.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "kestrine_mime_package.h"
#include "shell_association.h"
#include "shell_files.h"

using registry::ErrorFromErrno;

namespace shell {

std::string ProgramOfCommand(const std::string &command)
{
    if (!command.empty() && command[0] == '"') {
        size_t close = command.find('"', 1);
        return close == std::string::npos ? "" : command.substr(1, close - 1);
    }
    return command.substr(0, command.find(' '));
}

bool ExecProgramText(const std::string &path, std::string *text)
{
    static const char Reserved[] = " \t\n\"'\\><~|&;$*?#()`";
    static const char EscapedInQuotes[] = "\"`$\\";
    bool quoted = false;
    for (char c : path) {
        if ((unsigned char)c < 0x20 || c == 0x7f)
            return false;
        if (strchr(Reserved, c))
            quoted = true;
    }
    std::string argument;
    for (char c : path) {
        if (quoted && strchr(EscapedInQuotes, c))
            argument += '\\';
        if (c == '%')
            argument += '%';
        argument += c;
    }
    if (quoted)
        argument = "\"" + argument + "\"";
    // The key file reads \\ as one backslash.
    text->clear();
    for (char c : argument) {
        if (c == '\\')
            *text += '\\';
        *text += c;
    }
    return true;
}

} // namespace shell

using namespace shell;

namespace {

const char ClassesPath[] = "HKEY_LOCAL_MACHINE\\Software\\Classes\\";

// A key's default text, up to its first zero; "" when there is none.
std::string DefaultText(const registry::Tree &tree, const std::string &path)
{
    const registry::Key *key = tree.Find(path);
    if (!key)
        return "";
    for (const registry::Value &value : key->Values())
        if (value.name.empty() && value.type == REG_SZ)
            return value.data.substr(0, value.data.find('\0'));
    return "";
}

// The command the shell would run to open a ".xor" file: the open command
// of the class that ".xor" names.
std::string XorOpenCommand(const registry::Tree &tree)
{
    std::string className = DefaultText(tree, std::string(ClassesPath) + ".xor");
    if (!registry::IsValidKeyName(className))
        return "";
    return DefaultText(tree, ClassesPath + className + "\\Shell\\open\\command");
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
    std::string mimeFolder;  // the MIME database the package belongs to
    std::string package;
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
    files->entry = data + "/applications/" + AssociationEntryName;
    files->mimeApps = config + "/mimeapps.list";
    return true;
}

LONG EditMimeApps(const std::string &path, bool setDefault)
{
    std::string before;
    if (!ReadText(path, &before))
        return ERROR_ACCESS_DENIED;
    std::string after = setDefault ? WithKestrineDefault(before)
                                   : WithoutKestrineDefault(before);
    if (after == before)
        return ERROR_SUCCESS;
    return ReplaceText(path, after, 0644);
}

// The package is what counts; the cache is only rebuilt from it, so a tool
// that is missing or fails leaves the call a success.
void RefreshMimeDatabase(const std::string &mimeFolder)
{
    RunQuietly("update-mime-database", mimeFolder);
}

std::string EntryText(const std::string &execProgram)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kestrine\n"
           "Comment=Cipher any file into a .xor file and back\n"
           "Exec=" + execProgram + " %f\n"
           "Icon=kestrine\n"
           "Terminal=false\n"
           "MimeType=" + std::string(XorMimeType) + ";\n"
           "NoDisplay=true\n";
}

LONG Unregister(const DesktopFiles &files)
{
    if (!Exists(files.entry) && !Exists(files.package))
        return ERROR_SUCCESS;
    LONG status = EditMimeApps(files.mimeApps, false);
    if (status == ERROR_SUCCESS)
        status = RemoveFile(files.entry);
    if (status == ERROR_SUCCESS && Exists(files.package)) {
        status = RemoveFile(files.package);
        if (status == ERROR_SUCCESS)
            RefreshMimeDatabase(files.mimeFolder);
    }
    return status;
}

LONG Register(const DesktopFiles &files, const std::string &command)
{
    std::string program = ProgramOfCommand(command);
    if (program.empty() || program[0] != '/') {
        // Not a path this system can start: the program that runs now.
        char self[PATH_MAX];
        ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            return ErrorFromErrno(errno);
        program.assign(self, (size_t)length);
    }
    std::string execProgram;
    if (!ExecProgramText(program, &execProgram))
        return ERROR_INVALID_NAME;
    std::string entry = EntryText(execProgram);

    std::string entryNow, packageNow;
    if (ReadText(files.entry, &entryNow) && entryNow == entry &&
        ReadText(files.package, &packageNow) && packageNow == KestrineMimePackage)
        return ERROR_SUCCESS;

    LONG status = ReplaceText(files.package, KestrineMimePackage, 0644);
    if (status == ERROR_SUCCESS) {
        RefreshMimeDatabase(files.mimeFolder);
        status = ReplaceText(files.entry, entry, 0644);
    }
    if (status == ERROR_SUCCESS)
        status = EditMimeApps(files.mimeApps, true);
    if (status != ERROR_SUCCESS)
        Unregister(files); // the call fails, so the desktop keeps no half
    return status;
}

} // namespace

LONG SyncShellAssociation(const registry::Tree &tree)
{
    std::string command = XorOpenCommand(tree);
    DesktopFiles files;
    if (!LocateDesktopFiles(&files))
        return command.empty() ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
    return command.empty() ? Unregister(files) : Register(files, command);
}

void ObserveRegistryCommits()
{
    registry::SetCommitObserver(SyncShellAssociation);
}
