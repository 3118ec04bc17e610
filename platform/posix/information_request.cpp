#include "information_request.h"

#include <stdio.h>
#include <string.h>

#include "app/texts.h"

bool AnswerInformationRequest(int argc, char **argv, int *exitCode)
{
    if (argc != 2)
        return false;
    const char *text = NULL;
    if (strcmp(argv[1], "--help") == 0)
        text = TextUsage;
    else if (strcmp(argv[1], "--version") == 0)
        text = TextVersion;
    if (text == NULL)
        return false;
    // A full disk or a closed pipe is a failure, as for any program that
    // prints.
    bool written = fputs(text, stdout) >= 0 && fflush(stdout) == 0;
    *exitCode = written ? 0 : 1;
    return true;
}
