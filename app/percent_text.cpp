/*
 * Writes a number in decimal with a percent sign and returns the end of the text.
 */
#include "percent_text.h"

char *WritePercent(char *to, DWORD percent)
{
    // Ten digits hold the largest DWORD, 4294967295.
    char digits[10];
    int count = 0;
    do {
        digits[count++] = (char)('0' + percent % 10);
        percent /= 10;
    } while (percent > 0);
    while (count > 0)
        *to++ = digits[--count];
    lstrcpyA(to, " %");
    return to + 2;
}
