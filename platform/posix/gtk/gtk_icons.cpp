// The program's icons as GdkPixbufs: its icon group, as the .ico file it
// was compiled from, read by gdk-pixbuf's own ICO loader.

#include "gtk_parts.h"
#include "user32_icons.h"

GdkPixbuf *gtk_parts::IconPicture(int number)
{
    std::vector<uint8_t> file;
    if (!ProgramIconFile(number, file))
        return NULL;
    GdkPixbufLoader *loader = gdk_pixbuf_loader_new_with_type("ico", NULL);
    if (loader == NULL)
        return NULL;
    bool written =
        gdk_pixbuf_loader_write(loader, file.data(), file.size(), NULL);
    // Closed in any case: a loader is finished only once it is closed.
    bool read = gdk_pixbuf_loader_close(loader, NULL) && written;
    GdkPixbuf *picture = read ? gdk_pixbuf_loader_get_pixbuf(loader) : NULL;
    if (picture != NULL)
        g_object_ref(picture);
    g_object_unref(loader);
    return picture;
}
