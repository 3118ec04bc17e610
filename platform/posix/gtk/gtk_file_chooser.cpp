// GetOpenFileNameA and GetSaveFileNameA through the desktop's own chooser
// (GtkFileChooserNative): the title, the filter list, the start name and
// folder from the name buffer, and for Save the question before an
// existing file is replaced.

#include <string.h>
#include <unistd.h>

#include "gtk_parts.h"

namespace {

std::string CurrentFolder()
{
    char here[4096];
    return getcwd(here, sizeof here) != NULL ? std::string(here)
                                             : std::string("/");
}

// Each filter is a name and a list of patterns such as "*.xor;*.txt";
// "*.*" means every file, as on Windows.
void AddFilters(GtkFileChooser *chooser, const OPENFILENAMEA &request)
{
    if (request.lpstrFilter == NULL)
        return;
    const char *p = request.lpstrFilter;
    DWORD index = 0;
    while (*p != '\0') {
        const char *name = p;
        const char *patterns = name + strlen(name) + 1;
        if (*patterns == '\0')
            break;
        GtkFileFilter *filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, name);
        std::string list = patterns;
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(';', start);
            if (end == std::string::npos)
                end = list.size();
            std::string pattern = list.substr(start, end - start);
            gtk_file_filter_add_pattern(
                filter, pattern == "*.*" ? "*" : pattern.c_str());
            start = end + 1;
        }
        gtk_file_chooser_add_filter(chooser, filter);
        ++index;
        if (index == request.nFilterIndex)
            gtk_file_chooser_set_filter(chooser, filter);
        p = patterns + strlen(patterns) + 1;
    }
}

// The name buffer may hold a start name, with or without a folder.
void SetStart(GtkFileChooser *chooser, FileChooserKind kind,
              const OPENFILENAMEA &request)
{
    std::string start(request.lpstrFile,
                      strnlen(request.lpstrFile, request.nMaxFile));
    if (!start.empty() && start[0] != '/')
        start = CurrentFolder() + "/" + start;
    std::string folder = CurrentFolder();
    std::string name;
    if (!start.empty()) {
        size_t slash = start.rfind('/');
        folder = slash == 0 ? std::string("/") : start.substr(0, slash);
        name = start.substr(slash + 1);
    }
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    if (name.empty())
        return;
    if (kind == FileChooserKind::Save)
        gtk_file_chooser_set_current_name(chooser, name.c_str());
    else if (access(start.c_str(), F_OK) == 0)
        gtk_file_chooser_set_filename(chooser, start.c_str());
}

} // namespace

bool gtk_parts::ChooseFile(FileChooserKind kind, const OPENFILENAMEA &request,
                           std::string &path)
{
    bool open = kind == FileChooserKind::Open;
    const char *title = request.lpstrTitle != NULL ? request.lpstrTitle
                        : open                     ? "Open"
                                                   : "Save As";
    GtkFileChooserNative *native = gtk_file_chooser_native_new(
        title, ShownWindow(request.hwndOwner),
        open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE,
        open ? "_Open" : "_Save", "_Cancel");
    GtkFileChooser *chooser = GTK_FILE_CHOOSER(native);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(
        chooser, !open && (request.Flags & OFN_OVERWRITEPROMPT) != 0);
    AddFilters(chooser, request);
    SetStart(chooser, kind, request);

    bool chosen = false;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(native)) ==
        GTK_RESPONSE_ACCEPT) {
        gchar *name = gtk_file_chooser_get_filename(chooser);
        if (name != NULL) {
            path = name;
            chosen = true;
            g_free(name);
        }
    }
    g_object_unref(native);
    DrawPending(); // gone from the screen before the program goes on
    return chosen;
}
