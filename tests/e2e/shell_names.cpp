// Prints the program's texts, window captions and control numbers as shell
// assignments, for the end-to-end scenarios of both programs to source:
//   IDC_MAIN_CIPHER=101
//   TextCiphered=$'The file has been successfully ciphered !'
//   Caption_IDD_OPTIONS=$'Kestrine by Thessik/OvK [Options]'
// A scenario names a control and a text as the program's code does, so
// that a text or a layout changes in one place. The values are the
// compiler's own; the captions are read from the program's compiled
// resources, as the Linux program reads them when it makes a window.

#include <stdio.h>

#include <string>
#include <type_traits>

#include "program_names.h"
#include "shell_quote.h"
#include "user32_templates.h"

namespace {

bool Failed = false;

void PrintText(const std::string &name, const std::string &text)
{
    fputs(ShellAssignment(name, text).c_str(), stdout);
}

// The caption of the dialog template IDD_...
void PrintCaption(const std::string &name, int id)
{
    DialogTemplate dialog;
    if (!FindDialogTemplate(id, dialog)) {
        fprintf(stderr, "no dialog template %s (%d)\n", name.c_str(), id);
        Failed = true;
        return;
    }
    PrintText("Caption_" + name, dialog.caption);
}

template <typename Value> void Print(const std::string &name, const Value &value)
{
    if constexpr (std::is_integral<Value>::value) {
        printf("%s=%lld\n", name.c_str(), (long long)value);
        if (name.compare(0, 4, "IDD_") == 0)
            PrintCaption(name, (int)value);
    } else {
        PrintText(name, value);
    }
}

} // namespace

int main()
{
#define KESTRINE_NAME(name) Print(#name, name);
#include "shell_names_list.h"
#undef KESTRINE_NAME
    // The answers of a message box, which are its buttons' numbers.
    Print("IDOK", IDOK);
    Print("IDCANCEL", IDCANCEL);
    Print("IDYES", IDYES);
    Print("IDNO", IDNO);
    return Failed ? 1 : 0;
}
