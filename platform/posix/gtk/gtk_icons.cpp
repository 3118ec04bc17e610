// The program's icons as GdkPixbufs: an icon group's PNG image, or the
// group as the .ico file it was compiled from, read by gdk-pixbuf's own
// loaders.

#include "gtk_parts.h"
#include "user32_icons.h"

namespace {

GdkPixbuf *PictureOf(const char *type, const uint8_t *bytes, size_t size)
{
    GdkPixbufLoader *loader = gdk_pixbuf_loader_new_with_type(type, NULL);
    if (loader == NULL)
        return NULL;
    bool written = gdk_pixbuf_loader_write(loader, bytes, size, NULL);
    // Closed in any case: a loader is finished only once it is closed.
    bool read = gdk_pixbuf_loader_close(loader, NULL) && written;
    GdkPixbuf *picture = read ? gdk_pixbuf_loader_get_pixbuf(loader) : NULL;
    if (picture != NULL)
        g_object_ref(picture);
    g_object_unref(loader);
    return picture;
}

} // namespace

// The largest picture of the group, for the desktop to scale down: its PNG
// image where it has one, which gdk-pixbuf's ICO reader cannot read.
GdkPixbuf *gtk_parts::IconPicture(int number)
{
    ResourceBytes png;
    if (gtk_parts::Program().programIconPng(number, png))
        return PictureOf("png", png.data, png.size);
    std::vector<uint8_t> file;
    if (!gtk_parts::Program().programIconFile(number, file))
        return NULL;
    return PictureOf("ico", file.data(), file.size());
}
