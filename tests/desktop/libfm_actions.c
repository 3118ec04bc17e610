/* The freedesktop file-manager actions as PCManFM reads them, through
 * libfm: the names of the actions libfm offers for one file, one a line;
 * with --launch NAME, that action run on the file as the file manager
 * runs it.
 *   libfm_actions FILE [--launch NAME] */
#include <fm.h>
#include <fm-actions.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    if (argc != 2 && !(argc == 4 && strcmp(argv[2], "--launch") == 0)) {
        fprintf(stderr, "usage: libfm_actions FILE [--launch NAME]\n");
        return 2;
    }
    fm_init(NULL);
    FmPath *path = fm_path_new_for_path(argv[1]);
    GError *error = NULL;
    FmFileInfo *info = fm_file_info_new_from_native_file(path, argv[1], &error);
    if (info == NULL) {
        fprintf(stderr, "libfm_actions: %s\n", error ? error->message : "no file info");
        return 1;
    }
    GList *files = g_list_prepend(NULL, info);
    int status = argc == 4 ? 1 : 0;
    GList *actions = fm_get_actions_for_files(files);
    for (GList *each = actions; each != NULL; each = each->next) {
        FmFileActionItem *item = each->data;
        const char *name = fm_file_action_item_get_name(item);
        if (argc == 2) {
            printf("%s\n", name);
        } else if (strcmp(name, argv[3]) == 0 && fm_file_action_item_is_action(item)) {
            gchar *output = NULL;
            status = fm_file_action_item_launch(item, NULL, files, &output) ? 0 : 1;
            g_free(output);
        }
    }
    g_list_free(actions); /* the items stay libfm's */
    g_list_free(files);
    fm_file_info_unref(info);
    fm_path_unref(path);
    return status;
}
