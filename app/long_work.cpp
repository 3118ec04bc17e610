#include "long_work.h"

// Nothing is shown yet.
void BeginLongWork(HWND owner)
{
    (void)owner;
}

void ShowLongWorkProgress(unsigned long long done, unsigned long long total)
{
    (void)done;
    (void)total;
}

void EndLongWork()
{
}
