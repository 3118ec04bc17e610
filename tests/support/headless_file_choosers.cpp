// Open and Save choosers answered from a queue, each request recorded.
// A queued choice that the real chooser would not have let a person make
// is refused, with a fault.

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>

#include "headless_parts.h"

namespace {

// When chosen is false the person cancelled and path is unused.
struct FileAnswer {
    bool chosen;
    std::string path;
};

std::deque<FileAnswer> queuedAnswers;
std::vector<headless::FileDialogRecord> requests;

// A filter list is pairs of zero-terminated texts, ended by an empty text.
std::string WholeFilter(LPCSTR filter)
{
    // The zeros are kept: a list of "A" and "*.a" gives 2 + 4 bytes and the closing zero, 7 in
    // all. NULL gives an empty text, while an empty list gives one zero byte.
    std::string whole;
    if (filter == NULL)
        return whole;
    const char *p = filter;
    while (*p != '\0') {
        size_t length = strlen(p);
        whole.append(p, length + 1);
        p += length + 1;
    }
    return whole + '\0';
}

std::string InitialName(const OPENFILENAMEA &request)
{
    // The search for the end stops at nMaxFile, so a buffer without a terminator is not read past
    // its size.
    return std::string(request.lpstrFile,
                       strnlen(request.lpstrFile, request.nMaxFile));
}

// A relative path is resolved when the chooser opens, not when it is queued, so a change of
// directory in between counts.
std::string FullPath(const std::string &path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char here[4096];
    if (getcwd(here, sizeof here) == NULL)
        return path;
    return std::string(here) + "/" + path;
}

std::string FolderOf(const std::string &fullPath)
{
    size_t slash = fullPath.rfind('/');
    // A file directly under the root, such as "/a", would otherwise give an empty folder name;
    // "/tmp/a" gives "/tmp".
    return slash == 0 ? std::string("/") : fullPath.substr(0, slash);
}

bool IsFile(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsFolder(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Returns false so that ChooseFile can record the fault and refuse in one statement.
bool Refuse(const char *chooser, const std::string &path, const char *why)
{
    headless_parts::RecordFault(std::string(chooser) + " chooser: " + path +
                                " " + why);
    return false;
}

} // namespace

bool headless_parts::ChooseFile(FileChooserKind kind,
                                const OPENFILENAMEA &request,
                                std::string &path)
{
    const char *chooser = kind == FileChooserKind::Open ? "Open" : "Save";
    // Recorded before any answer is looked at, so cancelled and refused choosers are on the list
    // too.
    requests.push_back({kind, request.hwndOwner,
                        request.lpstrTitle ? request.lpstrTitle : "",
                        request.Flags, WholeFilter(request.lpstrFilter),
                        request.nFilterIndex, request.lStructSize,
                        InitialName(request), request.nMaxFile});
    if (queuedAnswers.empty())
        return false;
    FileAnswer answer = queuedAnswers.front();
    queuedAnswers.pop_front();
    if (!answer.chosen)
        return false;
    if (answer.path.empty())
        return Refuse(chooser, "(no name)", "given as a choice");
    // path is filled in before the checks and keeps the refused name, so the caller has to go by
    // the returned value.
    path = FullPath(answer.path);
    if ((request.Flags & OFN_FILEMUSTEXIST) != 0 && !IsFile(path))
        return Refuse(chooser, path, "does not exist, so it cannot be chosen");
    // Only the folder has to exist here, so a Save chooser can name a new file.
    if ((request.Flags & OFN_PATHMUSTEXIST) != 0 && !IsFolder(FolderOf(path)))
        return Refuse(chooser, path, "is in no folder, so it cannot be chosen");
    return true;
}

void headless_parts::ResetFileDialogs()
{
    queuedAnswers.clear();
    requests.clear();
}

namespace headless {

void QueueFileChoice(const std::string &path)
{
    headless_parts::Install();
    queuedAnswers.push_back({true, path});
}

void QueueFileCancel()
{
    headless_parts::Install();
    // A cancel takes its own place in the queue, so choices and cancels are answered in the order
    // they were queued.
    queuedAnswers.push_back({false, std::string()});
}

const std::vector<FileDialogRecord> &FileDialogs()
{
    return requests;
}

} // namespace headless
