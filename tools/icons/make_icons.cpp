// Draws the program's four icons:
//   201 a white arrow pointing up on a blue square,
//   202 a red no-entry disc with a white bar,
//   203 a yellow diamond crossed by a black bar,
//   204 a red octagonal stop sign.
// The .ico files of the Windows program are 32 x 32 pixels in the 16
// standard Windows colours, with a transparency mask. The same pictures
// are also written as PNG files for the Linux desktop's icon theme, at 32,
// 64 and 128 pixels (through libpng): whole multiples of the 32-pixel design, so that the
// block letters of the stop sign stay sharp. The pictures are made of
// simple shapes tested at each pixel's centre, painted one over the other,
// so that nothing is drawn by hand and no binary is kept in the repository.
//
// This is a host program: the build compiles it with the host compiler and
// runs it. Usage: make_icons <output folder>
// It writes icon201.ico ... icon204.ico and icon201-32.png ... icon204-128.png.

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
const int PngSizes[] = {32, 64, 128};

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

class Canvas {
public:
    explicit Canvas(int pixels = Size)
        : pixels_(pixels), colour_(pixels * pixels, Black),
          opaque_(pixels * pixels, false)
    {
    }

    int Pixels() const { return pixels_; }

    void Paint(const Shape &shape, Colour colour)
    {
        const double unit = double(Size) / pixels_;
        for (int row = 0; row < pixels_; ++row)
            for (int column = 0; column < pixels_; ++column)
                if (shape((column + 0.5) * unit - Centre,
                          (row + 0.5) * unit - Centre)) {
                    colour_[row * pixels_ + column] = colour;
                    opaque_[row * pixels_ + column] = true;
                }
    }

    Colour At(int column, int row) const { return colour_[row * pixels_ + column]; }
    bool Opaque(int column, int row) const { return opaque_[row * pixels_ + column]; }

private:
    int pixels_;
    std::vector<Colour> colour_;
    std::vector<bool> opaque_;
};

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

// Whole pixels [left, right) x [top, bottom), counted from the icon's top
// left corner.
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

Canvas ArrowUp(int pixels)
{
    Canvas canvas(pixels);
    canvas.Paint(Square(15), White);
    canvas.Paint(Square(14), Blue);
    canvas.Paint(UpTriangle(-12, -1, 9), White);
    canvas.Paint(Rectangle(-3.5, -1.5, 3.5, 12), White);
    return canvas;
}

Canvas NoEntry(int pixels)
{
    Canvas canvas(pixels);
    canvas.Paint(Disc(15.5), White);
    canvas.Paint(Disc(14.5), Red);
    canvas.Paint(Rectangle(-10.5, -3, 10.5, 3), White);
    return canvas;
}

Canvas EndOfPriority(int pixels)
{
    Canvas canvas(pixels);
    canvas.Paint(Diamond(16), Black);
    canvas.Paint(Diamond(14.5), White);
    canvas.Paint(Diamond(12), Yellow);
    canvas.Paint(Both(Diamond(16), RisingBand(2.2)), Black);
    return canvas;
}

Canvas Stop(int pixels)
{
    Canvas canvas(pixels);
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

// An .ico file with one 32 x 32, 4-bit image: the icon directory, then a
// device-independent bitmap of double height (colour rows, then the
// transparency mask), both stored bottom row first.
std::string IcoFile(const Canvas &canvas)
{
    const unsigned colourRowBytes = Size / 2;  // two pixels a byte
    const unsigned maskRowBytes = Size / 8;    // 4: already a multiple of 4
    const unsigned headerBytes = 40;
    const unsigned imageBytes = headerBytes + 16 * 4 +
                                (colourRowBytes + maskRowBytes) * Size;
    std::string out;

    PutWord(out, 0);  // reserved
    PutWord(out, 1);  // an icon, not a cursor
    PutWord(out, 1);  // one image
    out += static_cast<char>(Size);
    out += static_cast<char>(Size);
    out += static_cast<char>(16);  // colours
    out += '\0';
    PutWord(out, 1);  // planes
    PutWord(out, 4);  // bits a pixel
    PutLong(out, imageBytes);
    PutLong(out, 6 + 16);  // the image follows the directory

    PutLong(out, headerBytes);
    PutLong(out, Size);
    PutLong(out, 2 * Size);
    PutWord(out, 1);
    PutWord(out, 4);
    PutLong(out, 0);  // no compression
    PutLong(out, (colourRowBytes + maskRowBytes) * Size);
    PutLong(out, 0);
    PutLong(out, 0);
    PutLong(out, 16);
    PutLong(out, 0);

    for (const auto &colour : Palette) {
        out += static_cast<char>(colour[2]);
        out += static_cast<char>(colour[1]);
        out += static_cast<char>(colour[0]);
        out += '\0';
    }
    for (int row = Size - 1; row >= 0; --row)
        for (int column = 0; column < Size; column += 2) {
            unsigned high = canvas.Opaque(column, row) ? canvas.At(column, row) : 0;
            unsigned low = canvas.Opaque(column + 1, row) ? canvas.At(column + 1, row) : 0;
            out += static_cast<char>((high << 4) | low);
        }
    for (int row = Size - 1; row >= 0; --row)
        for (int column = 0; column < Size; column += 8) {
            unsigned bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (!canvas.Opaque(column + bit, row))
                    bits |= 0x80u >> bit;
            out += static_cast<char>(bits);
        }
    return out;
}

// A PNG file through libpng: 8-bit RGBA, transparent where the icon's mask
// is. libpng reports a failure by jumping back to the setjmp.
bool WritePng(const std::string &path, const Canvas &canvas)
{
    const int pixels = canvas.Pixels();
    std::vector<png_byte> rgba(static_cast<size_t>(pixels) * pixels * 4);
    std::vector<png_bytep> rows(pixels);
    for (int row = 0; row < pixels; ++row) {
        rows[row] = &rgba[static_cast<size_t>(row) * pixels * 4];
        for (int column = 0; column < pixels; ++column) {
            const std::uint8_t *rgb = Palette[canvas.At(column, row)];
            bool opaque = canvas.Opaque(column, row);
            png_bytep pixel = rows[row] + column * 4;
            pixel[0] = opaque ? rgb[0] : 0;
            pixel[1] = opaque ? rgb[1] : 0;
            pixel[2] = opaque ? rgb[2] : 0;
            pixel[3] = opaque ? 255 : 0;
        }
    }

    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, pixels, pixels, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

bool WriteFile(const std::string &path, const std::string &bytes)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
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
        Canvas (*draw)(int pixels);
    } icons[] = {
        {"icon201", ArrowUp},
        {"icon202", NoEntry},
        {"icon203", EndOfPriority},
        {"icon204", Stop},
    };
    const std::string folder = argv[1];
    for (const auto &icon : icons) {
        std::string path = folder + "/" + icon.name + ".ico";
        bool written = WriteFile(path, IcoFile(icon.draw(Size)));
        for (int pixels : PngSizes) {
            if (!written)
                break;
            path = folder + "/" + icon.name + "-" + std::to_string(pixels) + ".png";
            written = WritePng(path, icon.draw(pixels));
        }
        if (!written) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
