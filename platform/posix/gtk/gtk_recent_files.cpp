// The shell's SHAddToRecentDocs as GTK's recent files, and the document
// it was last given, which the box that follows names.
#include <string.h>

#include "gtk_parts.h"
#include "kernel32_modules.h"

namespace {

// The program takes paths, not URIs, as the menu entry starts it.
const char RecentExec[] = "kestrine %f";

char notedDocument[MAX_PATH];

// A name as the program gives it, relative to the current directory or
// full, as its file: URI, with the type GIO gives its name.
void WINAPI AddToRecentDocs(UINT flags, LPCVOID path)
{
    if (flags != SHARD_PATHA || path == NULL)
        return;
    const char *name = (const char *)path;
    gchar *folder = g_get_current_dir();
    gchar *full = name[0] == '/' ? g_strdup(name) : g_build_filename(folder, name, NULL);
    g_free(folder);
    // A name too long to keep is no name: the box then names none.
    notedDocument[0] = '\0';
    if (strlen(full) < sizeof notedDocument)
        strcpy(notedDocument, full);
    gchar *uri = g_filename_to_uri(full, NULL, NULL);
    gchar *type = g_content_type_guess(full, NULL, 0, NULL);
    gchar *mimeType = g_content_type_get_mime_type(type);
    if (uri != NULL) {
        GtkRecentData data = {};
        data.mime_type = mimeType != NULL ? mimeType : (gchar *)"application/octet-stream";
        const char *program = g_get_application_name();
        data.app_name = (gchar *)(program != NULL ? program : "kestrine");
        data.app_exec = (gchar *)RecentExec;
        gtk_recent_manager_add_full(gtk_recent_manager_get_default(), uri, &data);
    }
    g_free(mimeType);
    g_free(type);
    g_free(uri);
    g_free(full);
}

const kernel32::ModuleCall RecentCalls[] = {
    {"SHAddToRecentDocs", (FARPROC)(void *)AddToRecentDocs},
};

} // namespace

void gtk_parts::ProvideRecentDocuments()
{
    gtk_parts::Program().provideModule("shell32.dll", RecentCalls,
                                       sizeof RecentCalls / sizeof RecentCalls[0]);
}

const char *gtk_parts::NotedDocument()
{
    return notedDocument[0] != '\0' ? notedDocument : NULL;
}

void gtk_parts::ForgetNotedDocument()
{
    notedDocument[0] = '\0';
}
