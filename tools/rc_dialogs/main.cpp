// rc_dialogs: reads the dialog templates of a resource script and writes
// them as a C++ table for the Linux dialog manager, so that the resource
// script stays the one definition of every window.
//
//   rc_dialogs [-I folder]... script.rc table.cpp

#include <stdio.h>

#include <string>
#include <vector>

#include "rc_dialog_reader.h"
#include "rc_preprocessor.h"
#include "table_writer.h"

namespace {

int Usage()
{
    fprintf(stderr, "usage: rc_dialogs [-I folder]... script.rc table.cpp\n");
    return 2;
}

std::string BaseName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes beside the target and renames over it, so that a failed run never
// leaves half a table for the build to compile.
bool WriteFile(const std::string &path, const std::string &text)
{
    std::string temporary = path + ".part";
    FILE *file = fopen(temporary.c_str(), "wb");
    if (file == NULL)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = fclose(file) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    remove(temporary.c_str());
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> folders;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "-I" && i + 1 < argc)
            folders.push_back(argv[++i]);
        else if (argument.compare(0, 2, "-I") == 0 && argument.size() > 2)
            folders.push_back(argument.substr(2));
        else
            files.push_back(argument);
    }
    if (files.size() != 2)
        return Usage();

    TokenList tokens;
    std::vector<DialogDefinition> dialogs;
    std::string error;
    if (!ReadScript(files[0], folders, tokens, error) ||
        !ReadDialogs(tokens, dialogs, error)) {
        fprintf(stderr, "rc_dialogs: %s\n", error.c_str());
        return 1;
    }
    if (!WriteFile(files[1], WriteTable(dialogs, BaseName(files[0])))) {
        fprintf(stderr, "rc_dialogs: cannot write %s\n", files[1].c_str());
        return 1;
    }
    return 0;
}
