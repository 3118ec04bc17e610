// The dialog templates and icons as the Linux program reads them from the
// resources windres compiled: every window and control compared with what
// windres itself writes back from the same .res file, and damaged bytes
// refused.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/user32/user32_icons.h"
#include "platform/posix/user32/user32_resources.h"
#include "platform/posix/user32/user32_templates.h"
#include "resources/resource_ids.h"

namespace {

// A file that cannot be opened gives an empty string rather than an error, so callers have to
// check what they got. Binary mode keeps .ico bytes unchanged.
std::string ReadWhole(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// --- windres's own reading of the .res file ------------------------------

// A control as windres writes it back: KEYWORD ["text",] numbers.
struct ScriptControl {
    std::string keyword;
    std::string text;
    // Wide enough that a style with its top bit set, such as 0x80000000, is read without overflow;
    // the comparison narrows it to DWORD later.
    std::vector<long long> numbers; // id, x, y, width, height, style[, ex]
};

struct ScriptDialog {
    int id = 0;
    std::vector<long long> frame; // x, y, width, height
    unsigned long long style = 0;
    std::string caption;
    std::string font;
    std::vector<ScriptControl> controls;
};

// A quoted script text at p: "" stands for one quote, \n for a new line.
std::string QuotedText(const std::string &line, size_t &p)
{
    // On entry p is at the opening quote; on return it is just past the closing one, or at the end
    // of the line if there is none. The text "a""b" gives a"b.
    std::string text;
    for (++p; p < line.size(); ++p) {
        if (line[p] == '"') {
            if (p + 1 < line.size() && line[p + 1] == '"') {
                text += '"';
                ++p;
                continue;
            }
            ++p;
            break;
        }
        // Only \n is decoded. Any other backslash is copied as it stands, together with the
        // character after it.
        if (line[p] == '\\' && p + 1 < line.size() && line[p + 1] == 'n') {
            text += '\n';
            ++p;
            continue;
        }
        text += line[p];
    }
    return text;
}

// Splits at commas and reads each item with base 0, so decimal and 0x forms can be mixed: "101,
// 0x10" gives 101 and 16. Blanks before a number are skipped, an empty string gives an empty list,
// and an item that does not start with a number makes stoll throw.
std::vector<long long> Numbers(const std::string &rest)
{
    std::vector<long long> numbers;
    std::stringstream in(rest);
    std::string item;
    while (std::getline(in, item, ','))
        numbers.push_back(std::stoll(item, nullptr, 0));
    return numbers;
}

// Reads the script line by line. A DIALOGEX line opens a dialog, the lines after it fill in its
// style, caption and font, and the indented lines between BEGIN and END become its controls, in
// the script's order. The pointer to the open dialog stays valid while others are added, because
// std::map does not move its elements.
std::map<int, ScriptDialog> DialogsWindresWrote()
{
    std::map<int, ScriptDialog> dialogs;
    std::stringstream script(ReadWhole(KESTRINE_RES_SCRIPT));
    std::string line;
    ScriptDialog *open = nullptr;
    bool inside = false;
    while (std::getline(script, line)) {
        size_t dialogex = line.find(" DIALOGEX ");
        if (dialogex != std::string::npos) {
            // The line starts with the dialog's number, and stoi stops at the blank after it.
            int id = std::stoi(line);
            open = &dialogs[id];
            open->id = id;
            // The frame is the four numbers after the memory flags.
            size_t digits = line.find_first_of("0123456789", dialogex);
            open->frame = Numbers(line.substr(digits));
            inside = false;
        } else if (open != nullptr && line.rfind("STYLE ", 0) == 0) {
            open->style = std::stoull(line.substr(6), nullptr, 0);
        } else if (open != nullptr && line.rfind("CAPTION ", 0) == 0) {
            // The length of "CAPTION ", which puts p on the opening quote as QuotedText expects.
            size_t p = 8;
            open->caption = QuotedText(line, p);
        } else if (open != nullptr && line.rfind("FONT ", 0) == 0) {
            // Kept unparsed; the test builds the same text from the template's point size and font
            // name.
            open->font = line.substr(5);
        } else if (open != nullptr && line == "BEGIN") {
            inside = true;
        } else if (open != nullptr && line == "END") {
            // Clearing open is enough to end the dialog: a control line needs both open and
            // inside, and the next DIALOGEX line resets inside.
            open = nullptr;
        } else if (inside && open != nullptr && line.rfind("  ", 0) == 0) {
            // A control line is a keyword, an optional quoted text and the numbers. From LTEXT "a,
            // b", 5, 1, 2, 30, 8, 0x0 come the keyword LTEXT, the text a, b and six numbers
            // starting with the id 5.
            ScriptControl control;
            size_t p = line.find_first_not_of(' ');
            size_t end = line.find(' ', p);
            control.keyword = line.substr(p, end - p);
            p = line.find_first_not_of(' ', end);
            if (line[p] == '"') {
                control.text = QuotedText(line, p);
                // QuotedText has moved p beyond the text, so a comma inside the quotes is not
                // taken for the separator.
                p = line.find(',', p) + 1;
            }
            control.numbers = Numbers(line.substr(p));
            open->controls.push_back(control);
        }
    }
    return dialogs;
}

// A keyword outside the table must have been parsed as ControlKind::Other, so such controls are
// still compared and not skipped.
ControlKind KindOfKeyword(const std::string &keyword)
{
    static const std::map<std::string, ControlKind> kinds = {
        {"LTEXT", ControlKind::LeftText},
        {"CTEXT", ControlKind::CenterText},
        {"RTEXT", ControlKind::RightText},
        {"GROUPBOX", ControlKind::GroupBox},
        {"PUSHBUTTON", ControlKind::PushButton},
        {"DEFPUSHBUTTON", ControlKind::DefaultPushButton},
        {"EDITTEXT", ControlKind::Edit},
    };
    auto kind = kinds.find(keyword);
    return kind != kinds.end() ? kind->second : ControlKind::Other;
}

// windres leaves the text out for an edit field.
bool HasText(const std::string &keyword)
{
    return keyword != "EDITTEXT";
}

class DialogTemplateTest : public ::testing::TestWithParam<int> {
};

TEST_P(DialogTemplateTest, ReadsWhatWindresWrote)
{
    std::map<int, ScriptDialog> script = DialogsWindresWrote();
    // Checked before the lookup below, since operator[] would quietly add an empty dialog for a
    // number the script lacks.
    ASSERT_EQ(script.count(GetParam()), 1u);
    const ScriptDialog &want = script[GetParam()];

    DialogTemplate dialog;
    ASSERT_TRUE(FindDialogTemplate(GetParam(), dialog));
    EXPECT_EQ(dialog.id, GetParam());
    ASSERT_EQ(want.frame.size(), 4u);
    EXPECT_EQ(dialog.x, want.frame[0]);
    EXPECT_EQ(dialog.y, want.frame[1]);
    EXPECT_EQ(dialog.width, want.frame[2]);
    EXPECT_EQ(dialog.height, want.frame[3]);
    EXPECT_EQ(dialog.style, want.style);
    // Only the main window takes dropped files (WS_EX_ACCEPTFILES).
    EXPECT_EQ(dialog.extendedStyle, GetParam() == IDD_MAIN ? 0x10u : 0u);
    EXPECT_EQ(dialog.caption, want.caption);
    // Rebuilds the FONT line's text: size 8 and the name Sans would give 8, "Sans".
    EXPECT_EQ(std::to_string(dialog.fontPointSize) + ", \"" +
                  dialog.fontName + "\"",
              want.font);

    // Has to stop the test on a mismatch, because the loop indexes both lists with the same i.
    // Order matters too: controls are paired by position, not by id.
    ASSERT_EQ(dialog.controls.size(), want.controls.size());
    for (size_t i = 0; i < want.controls.size(); ++i) {
        const DialogControlTemplate &control = dialog.controls[i];
        const ScriptControl &line = want.controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + ", " + line.keyword);
        // Guards the indexes 0 to 5 used below; a seventh number is optional.
        ASSERT_GE(line.numbers.size(), 6u);
        EXPECT_EQ(control.kind, KindOfKeyword(line.keyword));
        EXPECT_EQ(control.id, line.numbers[0]);
        EXPECT_EQ(control.x, line.numbers[1]);
        EXPECT_EQ(control.y, line.numbers[2]);
        EXPECT_EQ(control.width, line.numbers[3]);
        EXPECT_EQ(control.height, line.numbers[4]);
        EXPECT_EQ(control.style, (DWORD)line.numbers[5])
            << std::hex << control.style << " instead of " << line.numbers[5];
        // The extended style is the seventh number, and a line without it must match a template
        // value of 0.
        EXPECT_EQ(control.extendedStyle,
                  line.numbers.size() > 6 ? (DWORD)line.numbers[6] : 0u);
        if (HasText(line.keyword))
            EXPECT_EQ(control.text, line.text);
        else
            EXPECT_EQ(control.text, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DialogTemplateTest,
                         ::testing::Values(IDD_MAIN, IDD_OPTIONS, IDD_ABOUT),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, and each name must be unique.
                             return "Dialog" + std::to_string(info.param);
                         });

TEST(DialogTemplates, WindresWroteTheProgramsThreeWindowsOnly)
{
    std::map<int, ScriptDialog> script = DialogsWindresWrote();
    std::vector<int> ids;
    for (const auto &dialog : script)
        ids.push_back(dialog.first);
    // The map yields its keys in rising order, so this comparison also relies on the three numbers
    // rising in the order listed.
    EXPECT_EQ(ids, (std::vector<int>{IDD_MAIN, IDD_OPTIONS, IDD_ABOUT}));
    DialogTemplate none;
    EXPECT_FALSE(FindDialogTemplate(300, none));
    EXPECT_FALSE(FindDialogTemplate(0, none));
    // The low 16 bits equal IDD_MAIN, so a lookup that cut the number down to a word would wrongly
    // find the main window.
    EXPECT_FALSE(FindDialogTemplate(0x10000 + IDD_MAIN, none));
}

TEST(DialogTemplates, AboutHeadingIsTheVersionAndThreeCreditLines)
{
    DialogTemplate about;
    ASSERT_TRUE(FindDialogTemplate(IDD_ABOUT, about));
    std::string heading = about.controls[0].text;
    std::vector<std::string> lines;
    size_t start = 0;
    // Collects the pieces that end in a line break; the last piece has none and is added after the
    // loop. A heading ending in a line break would give an empty last line, which the final check
    // rejects.
    for (size_t end; (end = heading.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(heading.substr(start, end - start));
    lines.push_back(heading.substr(start));
    ASSERT_EQ(lines.size(), 4u) << heading;
    EXPECT_EQ(lines[0], "Kestrine 1.0.1");
    for (const std::string &line : lines)
        EXPECT_FALSE(line.empty());
}

// --- damaged bytes -----------------------------------------------------

std::vector<uint8_t> TemplateBytes(int id)
{
    // Returns a copy, so the tests can damage the bytes without touching the program's own
    // resource.
    ResourceBytes found;
    EXPECT_TRUE(FindProgramResource(resource_types::Dialog, id, found));
    return std::vector<uint8_t>(found.data, found.data + found.size);
}

TEST(DialogTemplates, EveryTemplateCutShortIsRefused)
{
    for (int id : {IDD_MAIN, IDD_OPTIONS, IDD_ABOUT}) {
        std::vector<uint8_t> bytes = TemplateBytes(id);
        DialogTemplate parsed;
        // The whole template has to parse first; otherwise the refusals below would prove nothing
        // about the cut.
        ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), parsed));
        for (size_t length = 0; length < bytes.size(); ++length) {
            // A copy of exactly that length, so that a read past it is
            // a read past the allocation.
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
            ASSERT_FALSE(ParseDialogTemplate(cut.data(), cut.size(), parsed))
                << "dialog " << id << " cut to " << length << " bytes";
        }
    }
}

TEST(DialogTemplates, OnlyTheExtendedFormIsRead)
{
    std::vector<uint8_t> bytes = TemplateBytes(IDD_MAIN);
    DialogTemplate parsed;
    bytes[2] = 0; // the signature word, 0xFFFF in an extended template
    EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size(), parsed));
    // Starts again from a fresh copy, so that the version word is the only thing wrong this time.
    bytes = TemplateBytes(IDD_MAIN);
    bytes[0] = 2; // a version this reader does not know
    EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size(), parsed));
}

TEST(DialogTemplates, AControlCountBeyondTheBytesIsRefused)
{
    std::vector<uint8_t> bytes = TemplateBytes(IDD_MAIN);
    DialogTemplate parsed;
    // The version and signature words take 4 bytes and the three dwords 12, which puts the count
    // at byte 16. It becomes 0xFFFF, or 65535 controls, far more than the bytes can hold.
    bytes[16] = 0xFF; // the count of controls, after the three dwords
    bytes[17] = 0xFF;
    EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size(), parsed));
}

// A .res file: the empty first entry, then one resource of type 5,
// number 7, holding four bytes.
std::vector<uint8_t> SmallResFile()
{
    // Each entry begins with its data size and its header size, here 32, then the type and the
    // number, each marked as numeric by a leading 0xFFFF word. The second header therefore starts
    // at byte 32 and its data at byte 64, and the whole file is 68 bytes. The offsets changed in
    // the tests below depend on this layout.
    std::vector<uint8_t> res = {
        0, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0,
        0, 0, 0, 0, 0,  0, 0, 0, 0,    0,    0, 0, 0,    0,    0, 0,
    };
    std::vector<uint8_t> entry = {
        4, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 5, 0, 0xFF, 0xFF, 7, 0,
        0, 0, 0, 0, 0,  0, 0, 0, 0,    0,    0, 0, 0,    0,    0, 0,
        'd', 'a', 't', 'a',
    };
    res.insert(res.end(), entry.begin(), entry.end());
    return res;
}

TEST(ResourceFile, FindsAResourceByTypeAndNumber)
{
    std::vector<uint8_t> res = SmallResFile();
    ResourceBytes found;
    ASSERT_TRUE(FindResourceIn(res.data(), res.size(), 5, 7, found));
    EXPECT_EQ(std::string((const char *)found.data, found.size), "data");
    // Type and number must both match: here the type is right and the number wrong, and in the
    // next line the reverse.
    EXPECT_FALSE(FindResourceIn(res.data(), res.size(), 5, 8, found));
    EXPECT_FALSE(FindResourceIn(res.data(), res.size(), 3, 7, found));
}

TEST(ResourceFile, AResourceBeyondTheEndIsNotFound)
{
    std::vector<uint8_t> res = SmallResFile();
    res[32] = 5; // five bytes of data where four are left
    ResourceBytes found;
    EXPECT_FALSE(FindResourceIn(res.data(), res.size(), 5, 7, found));
    res = SmallResFile();
    // The low byte of the second entry's header size, which goes from 32 to 240 while only 36
    // bytes remain.
    res[36] = 0xF0; // a header larger than the file
    EXPECT_FALSE(FindResourceIn(res.data(), res.size(), 5, 7, found));
    res = SmallResFile();
    // Leaves three of the four data bytes, with both sizes in the header still correct.
    res.resize(res.size() - 1);
    EXPECT_FALSE(FindResourceIn(res.data(), res.size(), 5, 7, found));
}

// --- icons ---------------------------------------------------------------

uint16_t WordAt(const std::string &bytes, size_t at)
{
    // Low byte first: 34 12 gives 0x1234. The casts to uint8_t matter where char is signed, since
    // a byte such as 0x80 would otherwise fill the upper bits with ones. The caller must make sure
    // that at + 1 is inside the string.
    return (uint16_t)((uint8_t)bytes[at] | (uint8_t)bytes[at + 1] << 8);
}

uint32_t DwordAt(const std::string &bytes, size_t at)
{
    // The upper word is widened before the shift, as a uint16_t would be promoted to int and
    // 0x8000 shifted by 16 does not fit there.
    return WordAt(bytes, at) | (uint32_t)WordAt(bytes, at + 2) << 16;
}

// Each icon group holds the images of its .ico file, read here from the
// file windres was given.
TEST(Icons, EachGroupHoldsTheImagesOfItsIconFile)
{
    for (int number = 201; number <= 204; ++number) {
        SCOPED_TRACE("icon " + std::to_string(number));
        std::string ico = ReadWhole(std::string(KESTRINE_ICON_DIR) + "/icon" +
                                    std::to_string(number) + ".ico");
        ASSERT_GE(ico.size(), 6u);
        // The .ico header is six bytes long, with the number of images in its last word.
        size_t count = WordAt(ico, 4);

        ResourceBytes group;
        ASSERT_TRUE(FindProgramResource(resource_types::IconGroup, number,
                                        group));
        std::vector<IconGroupEntry> entries;
        ASSERT_TRUE(ParseIconGroup(group.data, group.size, entries));
        ASSERT_EQ(entries.size(), count);
        for (size_t i = 0; i < count; ++i) {
            // Directory entries of 16 bytes follow the six-byte header, so the third image's entry
            // is at 38. Within an entry the bit count is at 6, the image's size at 8 and its
            // offset in the file at 12.
            size_t at = 6 + 16 * i;
            EXPECT_EQ(entries[i].width, (uint8_t)ico[at]);
            EXPECT_EQ(entries[i].height, (uint8_t)ico[at + 1]);
            EXPECT_EQ(entries[i].bitCount, WordAt(ico, at + 6));
            ResourceBytes image;
            ASSERT_TRUE(FindProgramResource(resource_types::Icon,
                                            entries[i].imageNumber, image));
            std::string fileImage =
                ico.substr(DwordAt(ico, at + 12), DwordAt(ico, at + 8));
            EXPECT_EQ(std::string((const char *)image.data, image.size),
                      fileImage);
        }
        IconPixels pixels;
        ASSERT_TRUE(LoadProgramIcon(number, 16, pixels));
        // The loaded icon is expected to have the width of the group's first entry, and four bytes
        // for each pixel with no padding between rows.
        EXPECT_EQ(pixels.width, entries[0].width);
        EXPECT_EQ(pixels.rgba.size(),
                  (size_t)pixels.width * pixels.height * 4);
    }
}

// A 2 by 2 image with 4 bits a pixel: the palette, the rows from the
// bottom, then the mask, each row a multiple of four bytes.
std::vector<uint8_t> SmallIcon(int bitCount)
{
    // Only the 40-byte header; callers append palette, pixels and mask. The height at byte 8 is 4
    // for a 2-row image because it counts the colour rows and the mask rows together.
    std::vector<uint8_t> bytes = {
        40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, (uint8_t)bitCount, 0,
        0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                 0,
        0,  0, 0, 0, 0, 0, 0, 0,
    };
    return bytes;
}

TEST(Icons, AFourBitImageIsItsPaletteColoursWhereTheMaskIsClear)
{
    std::vector<uint8_t> bytes = SmallIcon(4);
    // A count of 0 would mean the full 16 colours of a 4-bit image, and the pixel rows would then
    // be looked for much further on.
    bytes[32] = 2; // two colours used
    // Blue, green, red, unused: red, then green.
    std::vector<uint8_t> tail = {0, 0, 255, 0, 0, 255, 0, 0,
                                 // bottom row: colour 1, colour 0
                                 0x10, 0, 0, 0,
                                 // top row: colour 0, colour 1
                                 0x01, 0, 0, 0,
                                 // mask, bottom row: the right pixel clear
                                 0x40, 0, 0, 0,
                                 // top row: all shown
                                 0x00, 0, 0, 0};
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    IconPixels pixels;
    ASSERT_TRUE(DecodeIconImage(bytes.data(), bytes.size(), pixels));
    ASSERT_EQ(pixels.width, 2);
    ASSERT_EQ(pixels.height, 2);
    // The high half of a byte is the left pixel, so 0x10 is green then red. The mask byte 0x40
    // sets the second bit, which hides the right pixel of the bottom row: it keeps its red but
    // gets alpha 0. Rows come out top first, the reverse of their order in the image.
    EXPECT_EQ(pixels.rgba, (std::vector<uint8_t>{
                               255, 0, 0, 255, 0, 255, 0, 255, // top
                               0, 255, 0, 255, 255, 0, 0, 0,   // bottom
                           }));

    // All 64 bytes are required, down to the padding of the last mask row, so even a cut of one
    // byte is refused.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
        EXPECT_FALSE(DecodeIconImage(cut.data(), cut.size(), pixels))
            << "cut to " << length;
    }
}

TEST(Icons, A32BitImageKeepsItsAlphaOrElseUsesItsMask)
{
    std::vector<uint8_t> bytes = SmallIcon(32);
    std::vector<uint8_t> withAlpha = {
        1, 2, 3, 0,  4, 5, 6, 128, // bottom row
        7, 8, 9, 255, 0, 0, 0, 0,  // top row
        0xC0, 0, 0, 0, 0xC0, 0, 0, 0,
    };
    // The header is copied so that bytes stays bare and can be used again for the second image.
    std::vector<uint8_t> image = bytes;
    image.insert(image.end(), withAlpha.begin(), withAlpha.end());
    IconPixels pixels;
    ASSERT_TRUE(DecodeIconImage(image.data(), image.size(), pixels));
    // Stored pixels are blue, green, red, alpha, so 7, 8, 9, 255 comes out as 9, 8, 7, 255. The
    // mask bytes 0xC0 mark both pixels of each row as hidden, yet the alphas 255 and 128 are kept:
    // one alpha that is not zero is enough for the mask to be ignored.
    EXPECT_EQ(pixels.rgba, (std::vector<uint8_t>{
                               9, 8, 7, 255, 0, 0, 0, 0, //
                               3, 2, 1, 0, 6, 5, 4, 128,
                           }));

    // No alpha at all: the mask decides, here the left pixels are clear.
    for (size_t at : {3, 7, 11})
        withAlpha[at] = 0;
    // Bytes 16 and 20 start the two mask rows, after 16 bytes of pixels. 0x80 sets only the
    // leftmost bit, so the left pixels get alpha 0 and the right ones 255.
    withAlpha[16] = 0x80;
    withAlpha[20] = 0x80;
    image = bytes;
    image.insert(image.end(), withAlpha.begin(), withAlpha.end());
    ASSERT_TRUE(DecodeIconImage(image.data(), image.size(), pixels));
    EXPECT_EQ(pixels.rgba, (std::vector<uint8_t>{
                               9, 8, 7, 0, 0, 0, 0, 255, //
                               3, 2, 1, 0, 6, 5, 4, 255,
                           }));
}

TEST(Icons, CompressedOrOddImagesAreRefused)
{
    IconPixels pixels;
    // One byte of the header to overwrite, by its offset, and the value to put there.
    struct Damage {
        size_t at;
        uint8_t value;
    };
    for (Damage damage : std::vector<Damage>{
             {16, 1},   // run-length compressed
             {14, 16},  // 16 bits a pixel
             {8, 3},    // an odd height, so no mask
             {4, 0},    // no width
             {11, 0x80} // a negative height
         }) {
        std::vector<uint8_t> bytes = SmallIcon(32);
        // Adds 16 zero bytes of pixels and 8 of mask, the full size of a 2 by 2 image at 32 bits.
        bytes.resize(bytes.size() + 24);
        // The undamaged image must decode, so that the refusal after it can only come from the one
        // changed byte.
        ASSERT_TRUE(DecodeIconImage(bytes.data(), bytes.size(), pixels));
        bytes[damage.at] = damage.value;
        EXPECT_FALSE(DecodeIconImage(bytes.data(), bytes.size(), pixels))
            << "byte " << damage.at;
    }
}

} // namespace
