// The four action files. Each opens one file per program started, as the
// Windows entry's "%1" does: the desktop-entry formats with %f, which the
// file managers run once for each file chosen; Nemo's with one file at a
// time; the Nautilus script with a loop over its arguments.
#include "shell_actions.h"

#include <sys/stat.h>

#include "shell_association.h"

namespace shell {

namespace {

const char Comment[] = "Cipher or decipher the file with Kestrine";

std::string FreedesktopAction(const std::string &exec)
{
    return std::string("[Desktop Entry]\n"
                       "Type=Action\n"
                       "Name=Kestrine\n"
                       "Tooltip=") + Comment + "\n"
           "Icon=kestrine\n"
           "Profiles=file;\n" +
           ActionMarker + "\n"
           "\n"
           "[X-Action-Profile file]\n"
           "MimeTypes=all/allfiles;\n"
           "Exec=" + exec + " %f\n";
}

// Dolphin takes a user's service menu only when it is executable.
std::string DolphinServiceMenu(const std::string &exec)
{
    return std::string("[Desktop Entry]\n"
                       "Type=Service\n"
                       "Name=Kestrine\n"
                       "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                       "MimeType=all/allfiles;\n"
                       "Actions=kestrine;\n") +
           ActionMarker + "\n"
           "\n"
           "[Desktop Action kestrine]\n"
           "Name=Kestrine\n"
           "Icon=kestrine\n"
           "Exec=" + exec + " %f\n";
}

// Nemo splits its Exec as a shell would, so the program's path is in
// single quotes, each backslash doubled for the key file; it puts the
// chosen file's path in place of %F.
std::string NemoAction(const std::string &program)
{
    std::string exec;
    for (char c : ShellQuoted(program))
        exec += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return std::string("[Nemo Action]\n"
                       "Name=Kestrine\n"
                       "Comment=") + Comment + "\n"
           "Icon-Name=kestrine\n"
           "Exec=" + exec + " %F\n"
           "Selection=s\n"
           "Extensions=any;\n" +
           ActionMarker + "\n";
}

// Nautilus runs the script with the chosen files as its arguments, names
// relative to the folder shown, which is the script's current one. Each
// is made absolute there: the program shows and keeps the name it is
// given, and one starting with '-' can then never be taken for an option.
// The shell sets PWD to that folder as it starts.
std::string NautilusScript(const std::string &program)
{
    return std::string("#!/bin/sh\n"
                       "# ") + Comment + ".\n"
           "# " + ActionMarker + "\n"
           "for file in \"$@\"; do\n"
           "    case $file in\n"
           "    /*) ;;\n"
           "    *) file=${PWD%/}/$file ;;\n"
           "    esac\n"
           "    " + ShellQuoted(program) + " \"$file\" &\n"
           "done\n";
}

bool IsExecutable(int index) { return index == 1 || index == 3; }

} // namespace

bool ActionText(int index, const std::string &program, std::string *text)
{
    std::string exec;
    if (!ExecProgramText(program, &exec))
        return false;
    switch (index) {
    case 0: *text = FreedesktopAction(exec); return true;
    case 1: *text = DolphinServiceMenu(exec); return true;
    case 2: *text = NemoAction(program); return true;
    case 3: *text = NautilusScript(program); return true;
    }
    return false;
}

bool IsOurAction(const std::string &text)
{
    return text.find(std::string("\n") + ActionMarker + "\n") != std::string::npos ||
           text.find(std::string("\n# ") + ActionMarker + "\n") != std::string::npos;
}

LONG PutActionFiles(FileJournal *journal, const std::string &dataHome,
                    const std::string &program)
{
    for (int index = 0; index < ActionFileCount; ++index) {
        const std::string path = dataHome + "/" + ActionFiles[index];
        std::string now, text;
        struct stat info;
        const bool exists = lstat(path.c_str(), &info) == 0;
        if (exists && (!S_ISREG(info.st_mode) || !ReadOwnText(path, &now) ||
                       !IsOurAction(now)))
            continue; // someone else's file
        if (program.empty() && !exists)
            continue;
        if (!program.empty() && !ActionText(index, program, &text))
            return ERROR_INVALID_NAME;
        if (!program.empty() && exists && now == text)
            continue;
        journal->Note(path);
        LONG status = program.empty()
                          ? RemoveFile(path)
                          : ReplaceText(path, text, IsExecutable(index) ? 0755 : 0644);
        if (status != ERROR_SUCCESS)
            return status;
    }
    return ERROR_SUCCESS;
}

} // namespace shell
