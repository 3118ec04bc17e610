// The dialog templates and icons as the Linux program reads them from the
// resources windres compiled: every window and control compared with what
// windres itself writes back from the same .res file, and damaged bytes
// refused.

#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gtk_parts.h"
#include "kernel32_modules.h"
#include "user32_icons.h"
#include "user32_resources.h"
#include "user32_templates.h"
#include "resources/resource_ids.h"

namespace {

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
        if (line[p] == '\\' && p + 1 < line.size() && line[p + 1] == 'n') {
            text += '\n';
            ++p;
            continue;
        }
        text += line[p];
    }
    return text;
}

std::vector<long long> Numbers(const std::string &rest)
{
    std::vector<long long> numbers;
    std::stringstream in(rest);
    std::string item;
    while (std::getline(in, item, ','))
        numbers.push_back(std::stoll(item, nullptr, 0));
    return numbers;
}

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
            size_t p = 8;
            open->caption = QuotedText(line, p);
        } else if (open != nullptr && line.rfind("FONT ", 0) == 0) {
            open->font = line.substr(5);
        } else if (open != nullptr && line == "BEGIN") {
            inside = true;
        } else if (open != nullptr && line == "END") {
            open = nullptr;
        } else if (inside && open != nullptr && line.rfind("  ", 0) == 0) {
            ScriptControl control;
            size_t p = line.find_first_not_of(' ');
            size_t end = line.find(' ', p);
            control.keyword = line.substr(p, end - p);
            p = line.find_first_not_of(' ', end);
            if (line[p] == '"') {
                control.text = QuotedText(line, p);
                p = line.find(',', p) + 1;
            }
            control.numbers = Numbers(line.substr(p));
            open->controls.push_back(control);
        }
    }
    return dialogs;
}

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
    EXPECT_EQ(std::to_string(dialog.fontPointSize) + ", \"" +
                  dialog.fontName + "\"",
              want.font);

    ASSERT_EQ(dialog.controls.size(), want.controls.size());
    for (size_t i = 0; i < want.controls.size(); ++i) {
        const DialogControlTemplate &control = dialog.controls[i];
        const ScriptControl &line = want.controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + ", " + line.keyword);
        ASSERT_GE(line.numbers.size(), 6u);
        EXPECT_EQ(control.kind, KindOfKeyword(line.keyword));
        EXPECT_EQ(control.id, line.numbers[0]);
        EXPECT_EQ(control.x, line.numbers[1]);
        EXPECT_EQ(control.y, line.numbers[2]);
        EXPECT_EQ(control.width, line.numbers[3]);
        EXPECT_EQ(control.height, line.numbers[4]);
        EXPECT_EQ(control.style, (DWORD)line.numbers[5])
            << std::hex << control.style << " instead of " << line.numbers[5];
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
                             return "Dialog" + std::to_string(info.param);
                         });

TEST(DialogTemplates, WindresWroteTheProgramsThreeWindowsOnly)
{
    std::map<int, ScriptDialog> script = DialogsWindresWrote();
    std::vector<int> ids;
    for (const auto &dialog : script)
        ids.push_back(dialog.first);
    EXPECT_EQ(ids, (std::vector<int>{IDD_MAIN, IDD_OPTIONS, IDD_ABOUT}));
    DialogTemplate none;
    EXPECT_FALSE(FindDialogTemplate(300, none));
    EXPECT_FALSE(FindDialogTemplate(0, none));
    EXPECT_FALSE(FindDialogTemplate(0x10000 + IDD_MAIN, none));
}

TEST(DialogTemplates, AboutHeadingIsTheVersionAndThreeCreditLines)
{
    DialogTemplate about;
    ASSERT_TRUE(FindDialogTemplate(IDD_ABOUT, about));
    std::string heading = about.controls[0].text;
    std::vector<std::string> lines;
    size_t start = 0;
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
    ResourceBytes found;
    EXPECT_TRUE(FindProgramResource(resource_types::Dialog, id, found));
    return std::vector<uint8_t>(found.data, found.data + found.size);
}

// What a screen reader names each edit field by: its group box, or else
// the static text before it; a made-up field in no group and after a
// button has none.
TEST(DialogTemplates, AFieldIsLabelledByItsGroupElseTheTextBeforeIt)
{
    DialogTemplate main, about;
    ASSERT_TRUE(FindDialogTemplate(IDD_MAIN, main));
    ASSERT_TRUE(FindDialogTemplate(IDD_ABOUT, about));
    ASSERT_EQ(main.controls[1].id, IDC_MAIN_FILENAME);
    EXPECT_EQ(main.controls[LabelOfField(main, 1)].text, "In File");
    ASSERT_EQ(about.controls[1].id, IDC_ABOUT_LICENCE);
    EXPECT_EQ(LabelOfField(about, 1), 0); // the heading above it
    // Moved out of its group, below the Actions group's buttons.
    main.controls[1].y = 145;
    main.controls[1].height = 4;
    EXPECT_EQ(LabelOfField(main, 1), -1);
    EXPECT_EQ(LabelOfField(main, 99), -1);
}

TEST(DialogTemplates, EveryTemplateCutShortIsRefused)
{
    for (int id : {IDD_MAIN, IDD_OPTIONS, IDD_ABOUT}) {
        std::vector<uint8_t> bytes = TemplateBytes(id);
        DialogTemplate parsed;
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
    bytes = TemplateBytes(IDD_MAIN);
    bytes[0] = 2; // a version this reader does not know
    EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size(), parsed));
}

TEST(DialogTemplates, AControlCountBeyondTheBytesIsRefused)
{
    std::vector<uint8_t> bytes = TemplateBytes(IDD_MAIN);
    DialogTemplate parsed;
    bytes[16] = 0xFF; // the count of controls, after the three dwords
    bytes[17] = 0xFF;
    EXPECT_FALSE(ParseDialogTemplate(bytes.data(), bytes.size(), parsed));
}

// A .res file: the empty first entry, then one resource of type 5,
// number 7, holding four bytes.
std::vector<uint8_t> SmallResFile()
{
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
    EXPECT_FALSE(FindResourceIn(res.data(), res.size(), 5, 8, found));
    EXPECT_FALSE(FindResourceIn(res.data(), res.size(), 3, 7, found));
}

// The Windows program's manifest is compiled into the same resources; the
// dialog manager never asks for it, and a resource after its text, whose
// length is no multiple of four, is found past the padding.
TEST(ResourceFile, TheManifestIsCarriedAndStepsOver)
{
    ResourceBytes manifest;
    ASSERT_TRUE(FindProgramResource(24, 1, manifest));
    std::string text((const char *)manifest.data, manifest.size);
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_NE(text.find(">UTF-8</activeCodePage>"), std::string::npos);

    std::vector<uint8_t> res = SmallResFile();
    std::vector<uint8_t> odd = {
        5, 0, 0, 0, 32, 0, 0, 0, 0xFF, 0xFF, 24, 0, 0xFF, 0xFF, 1, 0,
        0, 0, 0, 0, 0,  0, 0, 0, 0,    0,    0, 0, 0,    0,    0, 0,
        '<', '?', 'x', 'm', 'l', 0, 0, 0,
    };
    res.insert(res.begin() + 32, odd.begin(), odd.end());
    ResourceBytes found;
    ASSERT_TRUE(FindResourceIn(res.data(), res.size(), 5, 7, found));
    EXPECT_EQ(std::string((const char *)found.data, found.size), "data");
    ASSERT_TRUE(FindResourceIn(res.data(), res.size(), 24, 1, found));
    EXPECT_EQ(found.size, 5u);
}

TEST(ResourceFile, AResourceBeyondTheEndIsNotFound)
{
    std::vector<uint8_t> res = SmallResFile();
    res[32] = 5; // five bytes of data where four are left
    ResourceBytes found;
    EXPECT_FALSE(FindResourceIn(res.data(), res.size(), 5, 7, found));
    res = SmallResFile();
    res[36] = 0xF0; // a header larger than the file
    EXPECT_FALSE(FindResourceIn(res.data(), res.size(), 5, 7, found));
    res = SmallResFile();
    res.resize(res.size() - 1);
    EXPECT_FALSE(FindResourceIn(res.data(), res.size(), 5, 7, found));
}

// user32 reads whatever resources the program's module holds, as Windows
// reads them from the module; the program's own are put back after.
TEST(ResourceFile, TheProgramsResourcesAreThoseItsModuleHolds)
{
    const uint8_t *own = nullptr;
    size_t ownSize = 0;
    ASSERT_TRUE(kernel32::ProgramResources(&own, &ownSize));
    std::vector<uint8_t> res = SmallResFile();
    kernel32::ProvideProgramResources(res.data(), res.size());
    ResourceBytes found;
    bool smallFound = FindProgramResource(5, 7, found);
    bool mainFound = FindProgramResource(resource_types::Dialog, IDD_MAIN,
                                         found);
    kernel32::ProvideProgramResources(own, ownSize);
    EXPECT_TRUE(smallFound);
    EXPECT_FALSE(mainFound);
    EXPECT_TRUE(FindProgramResource(resource_types::Dialog, IDD_MAIN, found));
}

// --- icons ---------------------------------------------------------------

uint16_t WordAt(const std::string &bytes, size_t at)
{
    return (uint16_t)((uint8_t)bytes[at] | (uint8_t)bytes[at + 1] << 8);
}

uint32_t DwordAt(const std::string &bytes, size_t at)
{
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
        size_t count = WordAt(ico, 4);

        ResourceBytes group;
        ASSERT_TRUE(FindProgramResource(resource_types::IconGroup, number,
                                        group));
        std::vector<IconGroupEntry> entries;
        ASSERT_TRUE(ParseIconGroup(group.data, group.size, entries));
        ASSERT_EQ(entries.size(), count);
        for (size_t i = 0; i < count; ++i) {
            size_t at = 6 + 16 * i;
            // A width or height of 0 stands for 256.
            EXPECT_EQ(entries[i].width % 256, (uint8_t)ico[at]);
            EXPECT_EQ(entries[i].height % 256, (uint8_t)ico[at + 1]);
            EXPECT_EQ(entries[i].bitCount, WordAt(ico, at + 6));
            ResourceBytes image;
            ASSERT_TRUE(FindProgramResource(resource_types::Icon,
                                            entries[i].imageNumber, image));
            std::string fileImage =
                ico.substr(DwordAt(ico, at + 12), DwordAt(ico, at + 8));
            EXPECT_EQ(std::string((const char *)image.data, image.size),
                      fileImage);
        }
        // Put back together, it is the very file it was compiled from.
        std::vector<uint8_t> file;
        ASSERT_TRUE(ProgramIconFile(number, file));
        EXPECT_EQ(std::string(file.begin(), file.end()), ico);
    }
}

// The display shows the largest picture, the group's 256-pixel PNG image,
// as the icon generator drew it.
TEST(Icons, TheDisplaysPictureIsTheGeneratorsDrawing)
{
    const int shownSize = 256;
    gtk_parts::UseProgram(ProgramDisplayCalls());
    for (int number = 201; number <= 204; ++number) {
        SCOPED_TRACE("icon " + std::to_string(number));
        GdkPixbuf *shown = gtk_parts::IconPicture(number);
        ASSERT_NE(shown, nullptr);
        std::string png = std::string(KESTRINE_ICON_DIR) + "/icon" +
                          std::to_string(number) + "-256.png";
        GdkPixbuf *drawn = gdk_pixbuf_new_from_file(png.c_str(), NULL);
        ASSERT_NE(drawn, nullptr) << png;
        ASSERT_EQ(gdk_pixbuf_get_width(shown), shownSize);
        ASSERT_EQ(gdk_pixbuf_get_height(shown), shownSize);
        ASSERT_EQ(gdk_pixbuf_get_width(drawn), shownSize);
        ASSERT_TRUE(gdk_pixbuf_get_has_alpha(shown));
        ASSERT_TRUE(gdk_pixbuf_get_has_alpha(drawn));
        int differing = 0;
        for (int y = 0; y < shownSize; ++y)
            for (int x = 0; x < shownSize; ++x) {
                const guchar *a = gdk_pixbuf_get_pixels(shown) +
                                  y * gdk_pixbuf_get_rowstride(shown) + x * 4;
                const guchar *b = gdk_pixbuf_get_pixels(drawn) +
                                  y * gdk_pixbuf_get_rowstride(drawn) + x * 4;
                // A clear pixel has no colour to compare.
                bool same = a[3] == b[3] &&
                            (a[3] == 0 || memcmp(a, b, 3) == 0);
                differing += same ? 0 : 1;
            }
        EXPECT_EQ(differing, 0);
        g_object_unref(shown);
        g_object_unref(drawn);
    }
}

// Two made-up images, numbers 1 and 2, of 3 and 5 bytes.
bool MadeUpImage(int number, const uint8_t *&bytes, size_t &size)
{
    static const uint8_t images[] = {'a', 'b', 'c', 'v', 'w', 'x', 'y', 'z'};
    if (number != 1 && number != 2)
        return false;
    bytes = number == 1 ? images : images + 3;
    size = number == 1 ? 3 : 5;
    return true;
}

std::vector<uint8_t> TwoImageGroup()
{
    return {0, 0, 1, 0, 2, 0,
            // 16 by 16, 16 colours, 1 plane, 4 bits, 3 bytes, image 1
            16, 16, 16, 0, 1, 0, 4, 0, 3, 0, 0, 0, 1, 0,
            // 32 by 32, 0 colours, 1 plane, 32 bits, 5 bytes, image 2
            32, 32, 0, 0, 1, 0, 32, 0, 5, 0, 0, 0, 2, 0};
}

TEST(Icons, TheFileHasEachEntryWithItsImagesOffsetThenTheImages)
{
    std::vector<uint8_t> group = TwoImageGroup();
    std::vector<uint8_t> file;
    ASSERT_TRUE(IconFileOf(group.data(), group.size(), MadeUpImage, file));
    EXPECT_EQ(file, (std::vector<uint8_t>{
                        0, 0, 1, 0, 2, 0,
                        16, 16, 16, 0, 1, 0, 4, 0, 3, 0, 0, 0, 38, 0, 0, 0,
                        32, 32, 0, 0, 1, 0, 32, 0, 5, 0, 0, 0, 41, 0, 0, 0,
                        'a', 'b', 'c', 'v', 'w', 'x', 'y', 'z'}));
}

TEST(Icons, AGroupThatDoesNotMatchItsImagesGivesNoFile)
{
    struct Damage {
        const char *what;
        size_t at;
        uint8_t value;
    };
    for (Damage damage : std::vector<Damage>{
             {"not an icon group", 2, 2},
             {"no images", 4, 0},
             {"more entries than it holds", 4, 3},
             {"an image that is not there", 32, 7},
             {"an image of another size", 14, 4}}) {
        std::vector<uint8_t> group = TwoImageGroup();
        group[damage.at] = damage.value;
        std::vector<uint8_t> file;
        EXPECT_FALSE(IconFileOf(group.data(), group.size(), MadeUpImage, file))
            << damage.what;
    }
    std::vector<uint8_t> group = TwoImageGroup();
    std::vector<uint8_t> file;
    for (size_t length = 0; length < group.size(); ++length)
        EXPECT_FALSE(IconFileOf(group.data(), length, MadeUpImage, file))
            << "cut to " << length;
}

} // namespace
