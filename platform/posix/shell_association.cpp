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
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kestrine_mime_package.h"
#include "shell_association.h"

extern char **environ;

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
    for (const registry::Value &value : key->values)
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

std::string FolderOf(const std::string &path)
{
    return path.substr(0, path.rfind('/'));
}

bool Exists(const std::string &path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A small text file whole; false when it cannot be read ("" when missing).
bool ReadText(const std::string &path, std::string *text)
{
    text->clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text->append(buffer, (size_t)got);
    }
    close(fd);
    return got == 0;
}

// Creates the missing folders down to path, private as the XDG rules ask.
LONG MakeFolders(const std::string &path)
{
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        std::string folder = path.substr(0, end);
        struct stat info;
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return ErrorFromErrno(errno);
        if (stat(folder.c_str(), &info) != 0)
            return ErrorFromErrno(errno);
        if (!S_ISDIR(info.st_mode))
            return ERROR_PATH_NOT_FOUND;
        if (end == std::string::npos)
            return ERROR_SUCCESS;
    }
}

// Writes a temporary file beside path and renames it over, so that a
// reader sees the old text or the new one, never half of one. A link is
// followed, so that a mimeapps.list kept elsewhere stays where it is.
LONG ReplaceText(const std::string &path, const std::string &text, mode_t mode)
{
    char resolved[PATH_MAX];
    std::string target = realpath(path.c_str(), resolved) ? resolved : path;
    LONG status = MakeFolders(FolderOf(target));
    if (status != ERROR_SUCCESS)
        return status;
    struct stat info;
    if (stat(target.c_str(), &info) == 0)
        mode = info.st_mode & 07777;

    std::string temporary = target + ".kestrine-XXXXXX";
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return ErrorFromErrno(errno);
    bool written = fchmod(fd, mode) == 0;
    for (size_t done = 0; written && done < text.size();) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        if (written)
            done += (size_t)put;
    }
    written = written && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        return ErrorFromErrno(error ? error : EIO);
    }
    return ERROR_SUCCESS;
}

LONG RemoveFile(const std::string &path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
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

// Runs update-mime-database on the user's MIME folder where the tool is
// installed. The package is what counts; the cache is only rebuilt from it,
// so a tool that is missing or fails leaves the call a success.
void RefreshMimeDatabase(const std::string &mimeFolder)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char tool[] = "update-mime-database";
    std::string folder = mimeFolder;
    char *arguments[] = {tool, &folder[0], nullptr};
    pid_t child;
    if (posix_spawnp(&child, tool, &actions, nullptr, arguments, environ) == 0)
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    posix_spawn_file_actions_destroy(&actions);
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
