// Draws the program's four icons:
//   201 a white arrow pointing up on a blue square,
//   202 a red no-entry disc with a white bar,
//   203 a yellow diamond crossed by a black bar,
//   204 a red octagonal stop sign.
// Each .ico file of the Windows program holds the 32 x 32 picture in the 16
// standard Windows colours with a transparency mask, as the icons always
// had, then the same picture at every size Windows asks for (16, 20, 24,
// 32, 40, 48, 64 and 256 pixels: the small and large icons at 100 % to
// 200 % scaling, Explorer's views) in 32 bits with alpha, the 256-pixel one
// stored as PNG, as Windows Vista and later read it. The same pictures are
// written as PNG files for the Linux desktop's icon theme.
// A picture is made of simple shapes, painted one over the other and
// tested at points of each pixel: its centre for the 16-colour picture,
// a grid of points for the others, whose share gives the pixel's alpha so
// that edges stay smooth at any size. Nothing is drawn by hand and no
// binary is kept in the repository.
//
// This is a host program: the build compiles it with the host compiler and
// runs it. Usage: make_icons <output folder>
// It writes icon201.ico ... icon204.ico and icon201-SIZE.png ...
// icon204-SIZE.png for each size of the icon theme.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <png.h>

namespace {

// The pictures are designed on a grid of this many units a side; a canvas
// of any size draws them scaled.
const int Size = 32;
const double Centre = Size / 2.0;
// The sizes of the icon theme, and those of the 32-bit images of an .ico.
const int PngSizes[] = {16, 24, 32, 48, 64, 128, 256};
const int IcoSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
// The largest image is stored as PNG; the others as bitmaps, which every
// Windows reads.
const int IcoPngSize = 256;
// Points a side of the grid each pixel of a 32-bit image is tested at.
const int Samples = 4;

// The 16 standard colours, in their usual palette order.
enum Colour {
    Black, Maroon, Green, Olive, Navy, Purple, Teal, Silver,
    Grey, Red, Lime, Yellow, Blue, Fuchsia, Aqua, White
};
const std::uint8_t Palette[16][3] = {  // red, green, blue
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// A shape is a test on a point given relative to the icon's centre, y
// growing downwards.
using Shape = std::function<bool(double x, double y)>;

// A picture: shapes painted one over the other, kept as they are so that
// they can be tested at any point.
class Canvas {
public:
    void Paint(const Shape &shape, Colour colour)
    {
        layers_.push_back(Layer{shape, colour});
    }

    // The colour at a point of the design grid (0 to Size a side), or false
    // where no shape covers it.
    bool At(double x, double y, Colour &colour) const
    {
        for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer)
            if (layer->shape(x - Centre, y - Centre)) {
                colour = layer->colour;
                return true;
            }
        return false;
    }

private:
    struct Layer {
        Shape shape;
        Colour colour;
    };
    std::vector<Layer> layers_;
};

// A picture sampled into pixels: the 16-colour one from each pixel's centre.
struct PalettePicture {
    std::vector<Colour> colour;
    std::vector<bool> opaque;
};

PalettePicture SampleCentres(const Canvas &canvas)
{
    PalettePicture picture{std::vector<Colour>(Size * Size, Black),
                           std::vector<bool>(Size * Size, false)};
    for (int row = 0; row < Size; ++row)
        for (int column = 0; column < Size; ++column) {
            Colour colour;
            if (canvas.At(column + 0.5, row + 0.5, colour)) {
                picture.colour[row * Size + column] = colour;
                picture.opaque[row * Size + column] = true;
            }
        }
    return picture;
}

// Red, green, blue and alpha, top row first. Each pixel is the average of
// a grid of points in it: colour where shapes cover it, coverage as alpha.
struct RgbaPicture {
    int pixels;
    std::vector<std::uint8_t> rgba;
};

RgbaPicture SampleGrid(const Canvas &canvas, int pixels)
{
    RgbaPicture picture{pixels, std::vector<std::uint8_t>(pixels * pixels * 4, 0)};
    const double unit = double(Size) / pixels;
    for (int row = 0; row < pixels; ++row)
        for (int column = 0; column < pixels; ++column) {
            unsigned sum[3] = {0, 0, 0}, covered = 0;
            for (int i = 0; i < Samples; ++i)
                for (int j = 0; j < Samples; ++j) {
                    Colour colour;
                    if (!canvas.At((column + (j + 0.5) / Samples) * unit,
                                   (row + (i + 0.5) / Samples) * unit, colour))
                        continue;
                    ++covered;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += Palette[colour][c];
                }
            std::uint8_t *pixel = &picture.rgba[(row * pixels + column) * 4];
            for (int c = 0; c < 3 && covered > 0; ++c)
                pixel[c] = static_cast<std::uint8_t>((sum[c] + covered / 2) / covered);
            pixel[3] = static_cast<std::uint8_t>(covered * 255 / (Samples * Samples));
        }
    return picture;
}

Shape Square(double half)
{
    return [=](double x, double y) {
        return std::fabs(x) <= half && std::fabs(y) <= half;
    };
}

Shape Disc(double radius)
{
    return [=](double x, double y) { return x * x + y * y <= radius * radius; };
}

Shape Diamond(double half)
{
    return [=](double x, double y) { return std::fabs(x) + std::fabs(y) <= half; };
}

// A regular octagon with flat sides, at distance `inner` from the centre.
Shape Octagon(double inner)
{
    const double corner = inner * std::sqrt(2.0);
    return [=](double x, double y) {
        return std::fabs(x) <= inner && std::fabs(y) <= inner &&
               std::fabs(x) + std::fabs(y) <= corner;
    };
}

Shape Rectangle(double left, double top, double right, double bottom)
{
    return [=](double x, double y) {
        return x >= left && x <= right && y >= top && y <= bottom;
    };
}

// A band of the given half-width along the line from bottom left to top
// right through the centre.
Shape RisingBand(double half)
{
    return [=](double x, double y) { return std::fabs(x + y) / std::sqrt(2.0) <= half; };
}

// An upward triangle: apex at (0, apex), base from -half to +half at `base`.
Shape UpTriangle(double apex, double base, double half)
{
    return [=](double x, double y) {
        if (y < apex || y > base)
            return false;
        double reach = half * (y - apex) / (base - apex);
        return std::fabs(x) <= reach;
    };
}

// Whole units of the design grid [left, right) x [top, bottom), counted
// from the icon's top left corner: pixels of the 32-pixel picture.
Shape Pixels(int left, int top, int right, int bottom)
{
    return [=](double x, double y) {
        double column = x + Centre, row = y + Centre;
        return column >= left && column < right && row >= top && row < bottom;
    };
}

// Block letters 5 pixels wide and 7 high, built from bars, with their top
// left corner at (left, top).
void PaintLetter(Canvas &canvas, char letter, int left, int top, Colour colour)
{
    auto bar = [&](int l, int t, int r, int b) {
        canvas.Paint(Pixels(left + l, top + t, left + r, top + b), colour);
    };
    switch (letter) {
    case 'S':
        bar(0, 0, 5, 1); bar(0, 0, 1, 4); bar(0, 3, 5, 4);
        bar(4, 3, 5, 7); bar(0, 6, 5, 7);
        break;
    case 'T':
        bar(0, 0, 5, 1); bar(2, 0, 3, 7);
        break;
    case 'O':
        bar(0, 0, 5, 1); bar(0, 6, 5, 7); bar(0, 0, 1, 7); bar(4, 0, 5, 7);
        break;
    case 'P':
        bar(0, 0, 5, 1); bar(0, 0, 1, 7); bar(0, 3, 5, 4); bar(4, 0, 5, 4);
        break;
    }
}

Shape Both(Shape a, Shape b)
{
    return [=](double x, double y) { return a(x, y) && b(x, y); };
}

Canvas ArrowUp()
{
    Canvas canvas;
    canvas.Paint(Square(15), White);
    canvas.Paint(Square(14), Blue);
    canvas.Paint(UpTriangle(-12, -1, 9), White);
    canvas.Paint(Rectangle(-3.5, -1.5, 3.5, 12), White);
    return canvas;
}

Canvas NoEntry()
{
    Canvas canvas;
    canvas.Paint(Disc(15.5), White);
    canvas.Paint(Disc(14.5), Red);
    canvas.Paint(Rectangle(-10.5, -3, 10.5, 3), White);
    return canvas;
}

Canvas EndOfPriority()
{
    Canvas canvas;
    canvas.Paint(Diamond(16), Black);
    canvas.Paint(Diamond(14.5), White);
    canvas.Paint(Diamond(12), Yellow);
    canvas.Paint(Both(Diamond(16), RisingBand(2.2)), Black);
    return canvas;
}

Canvas Stop()
{
    Canvas canvas;
    canvas.Paint(Octagon(15.5), White);
    canvas.Paint(Octagon(14), Red);
    const char *word = "STOP";
    for (int i = 0; word[i] != '\0'; ++i)
        PaintLetter(canvas, word[i], 4 + 6 * i, 12, White);
    return canvas;
}

void PutWord(std::string &out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutLong(std::string &out, unsigned long value)
{
    PutWord(out, value & 0xFFFF);
    PutWord(out, (value >> 16) & 0xFFFF);
}

// The header of an icon's device-independent bitmap: double height, for
// the colour rows and then the transparency mask, both bottom row first.
void PutBitmapHeader(std::string &out, int pixels, int bits, unsigned colours,
                     unsigned long imageBytes)
{
    PutLong(out, 40);
    PutLong(out, pixels);
    PutLong(out, 2 * pixels);
    PutWord(out, 1);
    PutWord(out, bits);
    PutLong(out, 0);  // no compression
    PutLong(out, imageBytes);
    PutLong(out, 0);
    PutLong(out, 0);
    PutLong(out, colours);
    PutLong(out, 0);
}

// The mask: a bit for each pixel, set where it is clear, rows padded to
// four bytes.
void PutMask(std::string &out, int pixels, const std::function<bool(int, int)> &opaque)
{
    const int rowBytes = (pixels + 31) / 32 * 4;
    for (int row = pixels - 1; row >= 0; --row) {
        std::string bits(rowBytes, '\0');
        for (int column = 0; column < pixels; ++column)
            if (!opaque(column, row))
                bits[column / 8] = static_cast<char>(bits[column / 8] | (0x80 >> (column % 8)));
        out += bits;
    }
}

// The 32 x 32 picture in 4 bits a pixel, the 16 colours as its palette.
std::string PaletteImage(const PalettePicture &picture)
{
    auto opaque = [&](int column, int row) { return bool(picture.opaque[row * Size + column]); };
    auto index = [&](int column, int row) {
        return opaque(column, row) ? unsigned(picture.colour[row * Size + column]) : 0u;
    };
    std::string out;
    PutBitmapHeader(out, Size, 4, 16, (Size / 2 + 4) * Size);
    for (const auto &colour : Palette) {
        out += static_cast<char>(colour[2]);
        out += static_cast<char>(colour[1]);
        out += static_cast<char>(colour[0]);
        out += '\0';
    }
    for (int row = Size - 1; row >= 0; --row)
        for (int column = 0; column < Size; column += 2)
            out += static_cast<char>(index(column, row) << 4 | index(column + 1, row));
    PutMask(out, Size, opaque);
    return out;
}

// A picture in 32 bits a pixel: blue, green, red, alpha. Windows draws it
// through its alpha; the mask serves the systems that ignore alpha.
std::string RgbaImage(const RgbaPicture &picture)
{
    const int pixels = picture.pixels;
    auto at = [&](int column, int row) { return &picture.rgba[(row * pixels + column) * 4]; };
    std::string out;
    PutBitmapHeader(out, pixels, 32, 0, pixels * pixels * 4 + (pixels + 31) / 32 * 4 * pixels);
    for (int row = pixels - 1; row >= 0; --row)
        for (int column = 0; column < pixels; ++column) {
            const std::uint8_t *pixel = at(column, row);
            out += static_cast<char>(pixel[2]);
            out += static_cast<char>(pixel[1]);
            out += static_cast<char>(pixel[0]);
            out += static_cast<char>(pixel[3]);
        }
    PutMask(out, pixels, [&](int column, int row) { return at(column, row)[3] != 0; });
    return out;
}

void AppendBytes(png_structp png, png_bytep bytes, png_size_t count)
{
    static_cast<std::string *>(png_get_io_ptr(png))->append(reinterpret_cast<char *>(bytes), count);
}

void FlushNothing(png_structp) {}

// A PNG file through libpng: 8-bit RGBA. Empty when libpng fails, which it
// reports by jumping back to the setjmp.
std::string PngBytes(const RgbaPicture &picture)
{
    const int pixels = picture.pixels;
    std::vector<png_bytep> rows(pixels);
    for (int row = 0; row < pixels; ++row)
        rows[row] = const_cast<png_bytep>(&picture.rgba[static_cast<size_t>(row) * pixels * 4]);
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, AppendBytes, FlushNothing);
        png_set_IHDR(png, info, pixels, pixels, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return written ? out : std::string();
}

struct IcoImage {
    int pixels, colours, bits;
    std::string bytes;
};

// An .ico file: the icon directory, then each image.
std::string IcoFile(const std::vector<IcoImage> &images)
{
    std::string out;
    PutWord(out, 0);  // reserved
    PutWord(out, 1);  // an icon, not a cursor
    PutWord(out, images.size());
    unsigned long offset = 6 + 16 * images.size();
    for (const IcoImage &image : images) {
        out += static_cast<char>(image.pixels & 0xFF);  // 256 is written 0
        out += static_cast<char>(image.pixels & 0xFF);
        out += static_cast<char>(image.colours);
        out += '\0';
        PutWord(out, 1);  // planes
        PutWord(out, image.bits);
        PutLong(out, image.bytes.size());
        PutLong(out, offset);
        offset += image.bytes.size();
    }
    for (const IcoImage &image : images)
        out += image.bytes;
    return out;
}

// The 16-colour picture first, as the icons always had it, then the 32-bit
// images from the smallest up.
bool IcoImages(const Canvas &canvas, std::vector<IcoImage> &images)
{
    images.push_back(IcoImage{Size, 16, 4, PaletteImage(SampleCentres(canvas))});
    for (int pixels : IcoSizes) {
        RgbaPicture picture = SampleGrid(canvas, pixels);
        std::string bytes = pixels == IcoPngSize ? PngBytes(picture) : RgbaImage(picture);
        if (bytes.empty())
            return false;
        images.push_back(IcoImage{pixels, 0, 32, bytes});
    }
    return true;
}

bool WriteFile(const std::string &path, const std::string &bytes)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// One icon's .ico file and its PNG files; false with the failing path.
bool WriteIcon(const std::string &folder, const char *name, const Canvas &canvas,
               std::string &path)
{
    std::vector<IcoImage> images;
    path = folder + "/" + name + ".ico";
    if (!IcoImages(canvas, images) || !WriteFile(path, IcoFile(images)))
        return false;
    for (int pixels : PngSizes) {
        path = folder + "/" + name + "-" + std::to_string(pixels) + ".png";
        std::string png = PngBytes(SampleGrid(canvas, pixels));
        if (png.empty() || !WriteFile(path, png))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <output folder>\n");
        return 2;
    }
    const struct {
        const char *name;
        Canvas (*draw)();
    } icons[] = {
        {"icon201", ArrowUp},
        {"icon202", NoEntry},
        {"icon203", EndOfPriority},
        {"icon204", Stop},
    };
    for (const auto &icon : icons) {
        std::string path;
        if (!WriteIcon(argv[1], icon.name, icon.draw(), path)) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
