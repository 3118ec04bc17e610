#include "information_request.h"

#include <stdio.h>
#include <string.h>

#include "app/texts.h"

bool AnswerInformationRequest(int argc, char **argv)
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
    fputs(text, stdout);
    return true;
}
