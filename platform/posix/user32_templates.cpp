/*
 * Scans the generated table in order; the first matching number wins.
 */
#include "user32_templates.h"

const DialogTemplate *FindDialogTemplate(int id)
{
    for (int i = 0; i < DialogTemplateCount; ++i)
        if (DialogTemplates[i].id == id)
            return &DialogTemplates[i];
    return NULL;
}
