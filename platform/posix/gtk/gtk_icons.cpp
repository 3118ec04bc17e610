// The program's icons, decoded from its resources, as GdkPixbufs.

#include "gtk_parts.h"
#include "user32_icons.h"

GdkPixbuf *gtk_parts::IconPicture(int number, int size)
{
    IconPixels pixels;
    if (!LoadProgramIcon(number, size, pixels))
        return NULL;
    GdkPixbuf *picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8,
                                        pixels.width, pixels.height);
    if (picture == NULL)
        return NULL;
    guchar *to = gdk_pixbuf_get_pixels(picture);
    int stride = gdk_pixbuf_get_rowstride(picture);
    size_t row = (size_t)pixels.width * 4;
    for (int y = 0; y < pixels.height; ++y)
        memcpy(to + (size_t)y * stride, &pixels.rgba[y * row], row);
    return picture;
}
