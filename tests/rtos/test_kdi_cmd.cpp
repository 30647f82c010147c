// The command strings of call-back 57 that need no target: the dispatcher,
// "supports", "debugger_version", "launch_memory_window" and the images of
// "define", with the words too long for their buffers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/shell/pictbutton.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_ppm.h"
#include "rtos/kdi_cb.h"
#include "rtos/kdi_cmd.h"
#include "cpu/glue.h"

// Sends command strings through kdi_cb_command and compares the answer texts, with a recording
// function in place of the memory windows. The dispatcher keeps its current answer and a busy mark
// in kdi_command_state, and new images take their ids from kdi_next_picture_id. Both outlive a
// single test, so most image tests read the counter first and expect the next number, not a fixed
// one. The last tests skip the dispatcher and call the PPM reader and the picture table directly,
// where it matters who owns an image.
extern const char sw_version[];
extern const char sw_revision[];

// A recording memory-window opener in place of the data windows'.
namespace {
std::vector<std::string> vMemoryWindowTexts;
int vMemoryWindowAnswer = 1;
bool vMemoryWindowThrows = false;
}  // namespace

int handle_launch_memory_window_by_command(const char *text) {
    // The text is recorded before the throw, so a request that unwinds is still logged and a test
    // that counts requests has to clear the list first.
    vMemoryWindowTexts.emplace_back(text ? text : "(null)");
    if (vMemoryWindowThrows)
        throw std::runtime_error("unwinding out of a handler");
    return vMemoryWindowAnswer;
}

namespace {

// Copies the answer at once, because the dispatcher releases its text at the next call.
std::string Cmd(const std::string &text) { return kdi_cb_command(text.c_str()); }

TEST(KdiCommands, TheDispatcherAnswersZeroForNothingItKnows) {
    // The command word is matched with its case, and a tab does not end it, so "do\tl p" is one
    // unknown word. The last case fails for its missing arguments, not for its leading blank,
    // which is allowed.
    const char *cases[] = {"", "   ", "\t \t", "nosuch", "nosuch 1", "Supports expr sizeof", "do\tl p",
                           " supports"};
    for (const char *text : cases)
        EXPECT_EQ(Cmd(text), "0") << '"' << text << '"';
    EXPECT_STREQ(kdi_cb_command(nullptr), "0");
}

TEST(KdiCommands, AnAnswerStaysUntilTheNextCallThenIsReleased) {
    // The raw pointer is kept here, not a copy, because its lifetime is what is tested.
    const char *first = kdi_cb_command("supports expr sizeof");
    EXPECT_STREQ(first, "1");
    // Nothing else disturbs it (the leak checker sees the release).
    EXPECT_STREQ(first, "1");
    // From this call on, first points to released memory and must not be read.
    const char *second = kdi_cb_command("supports expr nosuch");
    EXPECT_STREQ(second, "0");
    EXPECT_EQ(kdi_command_state.answer, second);
}

TEST(KdiCommands, AStringArrivingWhileOneIsServedAnswersZero) {
    // Setting the mark by hand imitates a command that arrives from inside a running handler.
    kdi_command_state.busy = 1;
    EXPECT_EQ(Cmd("supports expr sizeof"), "0");
    // The refused call must leave the mark alone, since it belongs to the command still being
    // served.
    EXPECT_EQ(kdi_command_state.busy, 1);
    // Left set, the mark would make every later command in this program answer "0".
    kdi_command_state.busy = 0;
    EXPECT_EQ(Cmd("supports expr sizeof"), "1");
}

TEST(KdiCommands, AHandlerThatUnwindsLeavesTheDispatcherFree) {
    vMemoryWindowThrows = true;
    EXPECT_EQ(Cmd("launch_memory_window a=1;"), "0");
    vMemoryWindowThrows = false;
    // The dispatcher catches the exception, answers "0" and drops the mark; without that last step
    // one failing handler would block all commands after it.
    EXPECT_EQ(kdi_command_state.busy, 0);
    EXPECT_EQ(Cmd("supports expr sizeof"), "1");
}

TEST(KdiCommands, SupportsKnowsTheExpressionFeatures) {
    // The kind word may be shortened from expr down to e but not lengthened to expression. A space
    // has to end it, so "expr\tsizeof" is refused, while tabs after that space are skipped. The
    // feature must match as a whole, and words after it are ignored.
    const std::pair<const char *, const char *> cases[] = {
        {"supports e binary_+", "1"},
        {"supports expr sizeof", "1"},
        {"supports ex   \t sizeof", "1"},
        {"  supports   exp const_char", "1"},
        {"supports expr sizeof trailing", "1"},
        {"supports expr nosuch", "0"},
        {"supports expression sizeof", "0"},
        {"supports expr\tsizeof", "0"},
        {"supports x sizeof", "0"},
        {"supports expr", "0"},
        {"supports expr ", "0"},
        {"supports", "0"},
        {"supports expr binary_", "0"},
    };
    for (const auto &[text, answer] : cases)
        EXPECT_EQ(Cmd(text), answer) << text;
    for (const char *feature : kdi_expression_features)
        EXPECT_EQ(Cmd(std::string("supports expr ") + feature), "1") << feature;
    // Pinning the first and last entries catches a list that has lost an end or been reordered
    // there, which the loop above cannot notice.
    EXPECT_STREQ(kdi_expression_features[0], "()");
    EXPECT_STREQ(kdi_expression_features[KDI_EXPRESSION_FEATURE_COUNT - 1], "const_char");
}

TEST(KdiCommands, WordsLongerThanTheirBuffersAreRefusedNotCut) {
    // 255 characters fit; 256 do not, even when what fits would match.
    std::string feature255 = "sizeof" + std::string(249, 'y');
    EXPECT_EQ(Cmd("supports expr " + feature255), "0");
    // 8 and 248 make 256, one more than fits.
    std::string word256 = "supports" + std::string(248, 'z');
    EXPECT_EQ(Cmd(word256 + " expr sizeof"), "0");
    std::string longFeature(300, 'q');
    EXPECT_EQ(Cmd("supports expr " + longFeature), "0");
    EXPECT_EQ(Cmd(std::string(100000, 'a')), "0");
}

TEST(KdiCommands, DebuggerVersionIsTheApplicationNameAndVersion) {
    const char *name = nullptr;
    // Only the second value is wanted; the other places are passed as null.
    EmApplName(nullptr, &name, nullptr, nullptr);
    ASSERT_NE(name, nullptr);
    // The expected text is built from the program's own name and version strings, so a new version
    // does not break the test.
    EXPECT_EQ(Cmd("debugger_version"), std::string(name) + " " + sw_version + "r" + sw_revision);
    EXPECT_EQ(Cmd("debugger_version ignored words"), std::string(name) + " " + sw_version + "r" + sw_revision);
}

TEST(KdiCommands, LaunchMemoryWindowHandsOnTheWholeRequest) {
    vMemoryWindowTexts.clear();
    vMemoryWindowAnswer = 1;
    EXPECT_EQ(Cmd("launch_memory_window a=1;"), "1");
    vMemoryWindowAnswer = 0;
    EXPECT_EQ(Cmd("launch_memory_window  name=m;space=x;"), "0");
    EXPECT_EQ(Cmd("launch_memory_window"), "0");
    vMemoryWindowAnswer = 1;
    ASSERT_EQ(vMemoryWindowTexts.size(), 3u);
    EXPECT_EQ(vMemoryWindowTexts[0], "launch_memory_window a=1;");
    EXPECT_EQ(vMemoryWindowTexts[1], "launch_memory_window  name=m;space=x;");
    // The handler gets the command word too, with the blanks as they were sent. When nothing
    // follows the word, a single blank is still added after it.
    EXPECT_EQ(vMemoryWindowTexts[2], "launch_memory_window ");
}

TEST(KdiCommands, ExecuteWithoutAProgramAnswersZero) {
    EXPECT_EQ(Cmd("execute fill_table square"), "0");
    EXPECT_EQ(Cmd("execute"), "0");
}

// --- define ----------------------------------------------------------------------------

struct KdiDefine : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // The process id keeps two runs at the same time from sharing, and then deleting, one
        // directory.
        dir = (std::filesystem::temp_directory_path() / ("kdi_define_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A refused command answers "0", so an id of 0 stands for failure in the tests that check for
    // an id above 0.
    static int Id(const std::string &answer) { return std::atoi(answer.c_str()); }
    static COLOR Pixel(XVT_IMAGE image, int column, int row) {
        // PNT takes the row before the column, the reverse of this helper's arguments.
        return xvt_image_get_pixel(image, PNT{(short)row, (short)column});
    }
    std::string WritePpm(const std::string &name, const std::string &bytes) {
        std::string path = dir + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its path is used.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// Seven groups of six hex digits; the tests take the first 36 characters, which is exactly what a
// 2x3 image needs.
const char kSixPixels[] = "112233445566778899aabbccddeeff102030405060";

TEST_F(KdiDefine, TheFirstIdIsAThousand) {
    // The counter is raised before it is used, so 999 means that no image has been defined yet.
    if (kdi_next_picture_id != 999)
        GTEST_SKIP() << "an image was defined earlier in this program";
    std::string pixels(6, '0');
    EXPECT_EQ(Cmd("define bitmap 1x1 " + pixels), "1000");
    EXPECT_EQ(Cmd("define bitmap 1x1 " + pixels), "1001");
}

TEST_F(KdiDefine, PixelTextFillsAnImageRowByRowUnderTheNextId) {
    std::string pixels = std::string(kSixPixels).substr(0, 36);
    int before = kdi_next_picture_id;
    // The size is rows by columns, so 2x3 gives an image 3 wide and 2 high.
    std::string answer = Cmd("define bitmap 2x3 " + pixels);
    int id = Id(answer);
    ASSERT_EQ(answer, std::to_string(before + 1));
    EXPECT_EQ(kdi_next_picture_id, id);
    // The same text sent again makes a second image with its own id; nothing is shared.
    EXPECT_EQ(Cmd("define bitmap 2x3 " + pixels), std::to_string(id + 1));

    XVT_IMAGE image = pictbutton_image(id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(xvt_image_get_format(image), XVT_IMAGE_RGB);
    short w = 0, h = 0;
    xvt_image_get_dimensions(image, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // Pixel k sits in column k % 3 of row k / 3: for k = 4 that is column 1, row 1, read from
    // characters 24 to 29, ddeeff.
    for (int k = 0; k < 6; k++) {
        unsigned long want = std::stoul(pixels.substr((size_t)k * 6, 6), nullptr, 16);
        EXPECT_EQ(Pixel(image, k % 3, k / 3), want) << k;
    }
    EXPECT_EQ(pictbutton_help_text(id), nullptr);
}

TEST_F(KdiDefine, RefusedFormsAnswerZeroAndKeepTheId) {
    std::string pixels36 = std::string(kSixPixels).substr(0, 36);
    // 2, 61 and 1 make 64 characters, one over the limit. The word would still read as 2x3, so
    // only its length can refuse it.
    std::string size64 = "2x" + std::string(61, '0') + "3";
    // The first case is one digit short of the 2 * 3 * 6 = 36 needed. In the case 99999x99999 the
    // pixel count, 9999800001, does not fit in 32 bits, so a wrapped count must not pass for a
    // small image.
    const std::string cases[] = {
        "define bitmap 2x3 " + pixels36.substr(0, 35),
        "define bitmap 2x0 " + pixels36,
        "define bitmap 0x3 " + pixels36,
        "define bitmap -2x3 " + pixels36,
        "define bitmap 2*3 " + pixels36,
        "define bitmap 2x " + pixels36,
        "define bitmap 2x3",
        "define bitmap 2x3 ",
        "define bitmap",
        "define bitmap ",
        "define bitmaps 2x3 " + pixels36,
        "define picture 2x3 " + pixels36,
        "define bitmap\t2x3 " + pixels36,
        "define bitmap by resource x",
        "define bitmap by resource",
        "define bitmap by handle 2x3 0x1234",
        "define bitmap by handle 2x3 0x1234 help",
        "define bitmap by other x",
        "define bitmap by file " + dir + "/missing.ppm",
        "define bitmap by file " + dir + "/missing.ppm help",
        "define bitmap by file",
        "define bitmap by file ",
        "define bitmap by file " + std::string(256, 'p'),
        "define bitmap " + size64 + " " + pixels36,
        "define bitmap 99999x99999 " + pixels36,
        "define",
    };
    int before = kdi_next_picture_id;
    for (const std::string &text : cases)
        EXPECT_EQ(Cmd(text), "0") << text;
    // A refusal must not use up an id, or the library's next image would skip a number.
    EXPECT_EQ(kdi_next_picture_id, before);
    // A size word of 63 characters still fits.
    EXPECT_EQ(Cmd("define bitmap 2x" + std::string(60, '0') + "3 " + pixels36), std::to_string(before + 1));
}

TEST_F(KdiDefine, GroupsThatDoNotParseAreBlackAndExtraOnesAreIgnored) {
    // 1x3 needs 18 digits and gets 30: the first group is not hexadecimal, the next two are used
    // and the last two are left over.
    std::string text = "define bitmap 1x3 zzzzzz00ff00ffffff123456123456";
    int id = Id(Cmd(text));
    ASSERT_GT(id, 0);
    XVT_IMAGE image = pictbutton_image(id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixel(image, 0, 0), XVT_COLOR_RGB(COLOR_BLACK));
    EXPECT_EQ(Pixel(image, 1, 0), 0x00FF00u);
    EXPECT_EQ(Pixel(image, 2, 0), 0xFFFFFFu);
    short w = 0, h = 0;
    xvt_image_get_dimensions(image, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    // A short last group is taken whole.
    id = Id(Cmd("define bitmap 1x1 ff00ff0"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(Pixel(pictbutton_image(id), 0, 0), 0xFF00FFu);
}

TEST_F(KdiDefine, HelpTextsAreRegisteredWithTheImage) {
    // Everything after the pixel word is the help text, blanks included.
    int id = Id(Cmd("define bitmap 1x1 ffffff Start the task"));
    ASSERT_GT(id, 0);
    ASSERT_NE(pictbutton_help_text(id), nullptr);
    EXPECT_STREQ(pictbutton_help_text(id), "Start the task");
}

TEST_F(KdiDefine, AnImageFromAPpmFile) {
    // 4 wide, 2 high, pixel k = (k*30, 255 - k*30, k).
    std::string ppm = "P6\n# made by the test\n4 2\n255\n";
    // With k at most 7 the samples stay between 0 and 210 and between 45 and 255, so each fits in
    // one byte.
    for (int k = 0; k < 8; k++) {
        ppm += (char)(k * 30);
        ppm += (char)(255 - k * 30);
        ppm += (char)k;
    }
    std::string path = WritePpm("four.ppm", ppm);
    int before = kdi_next_picture_id;
    // The file name ends at the first blank and the rest is the help text, so the temporary
    // directory's path must not contain blanks.
    std::string answer = Cmd("define bitmap by file " + path + " Show the queues");
    ASSERT_EQ(answer, std::to_string(before + 1));
    XVT_IMAGE image = pictbutton_image(before + 1);
    ASSERT_NE(image, nullptr);
    short w = 0, h = 0;
    xvt_image_get_dimensions(image, &w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(Pixel(image, k % 4, k / 4), XVT_MAKE_COLOR(k * 30, 255 - k * 30, k)) << k;
    EXPECT_STREQ(pictbutton_help_text(before + 1), "Show the queues");
    // Without a help text none is registered.
    EXPECT_EQ(Cmd("define bitmap by file " + path), std::to_string(before + 2));
    EXPECT_EQ(pictbutton_help_text(before + 2), nullptr);
    // Not an image: nothing registered.
    std::string bad = WritePpm("bad.ppm", "P3\n1 1\n255\n0 0 0\n");
    EXPECT_EQ(Cmd("define bitmap by file " + bad), "0");
    EXPECT_EQ(kdi_next_picture_id, before + 2);
}

// --- the PPM reader --------------------------------------------------------------------

TEST(XvtPpm, HeaderFormsAndSampleWidths) {
    // Two-byte samples are scaled from their maximum.
    std::string wide = "P6 1 1 65535\n";
    // The length is given because the samples contain zero bytes, where a plain C string would
    // end. The last sample is 0x8000, high byte first: 32768 * 255 / 65535 is about 127.5, which
    // rounds to 128.
    wide += std::string("\xff\xff\x00\x00\x80\x00", 6);
    XVT_IMAGE im = xvt_image_from_ppm((const unsigned char *)wide.data(), wide.size());
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(xvt_image_get_pixel(im, PNT{0, 0}), XVT_MAKE_COLOR(255, 0, 128));
    // The reader hands the image over to its caller, who has to destroy it.
    xvt_image_destroy(im);
    std::string small = "P6\n1 1\n#c\n15 ";
    // With a maximum of 15, the sample 7 becomes 7 * 255 / 15 = 119.
    small += std::string("\x0f\x00\x07", 3);
    im = xvt_image_from_ppm((const unsigned char *)small.data(), small.size());
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(xvt_image_get_pixel(im, PNT{0, 0}), XVT_MAKE_COLOR(255, 0, 119));
    xvt_image_destroy(im);
}

TEST(XvtPpm, MalformedFilesGiveNoImage) {
    // The magic must stand alone, so "P61" is refused, and so is a maximum over 65535. A width of
    // 40000 is more than the short used for image dimensions can hold. The 2 by 2 file has 9 of
    // the 12 bytes it needs.
    const std::string cases[] = {
        "",
        "P6",
        "P5 1 1 255\nxxx",
        "P61 1 255\nxxx",
        "P6 0 1 255\n",
        "P6 1 0 255\n",
        "P6 1 1 0\nxxx",
        "P6 1 1 65536\nxxxxxx",
        "P6 40000 1 255\nxxx",
        "P6 2 2 255\nxxxxxxxxx",  // short of data
        "P6 1 1 255",             // no separator after the header
        "P6 -1 1 255\nxxx",
    };
    for (const std::string &bytes : cases)
        EXPECT_EQ(xvt_image_from_ppm((const unsigned char *)bytes.data(), bytes.size()), nullptr) << bytes;
    EXPECT_EQ(xvt_image_read_ppm("/nonexistent/file.ppm"), nullptr);
    EXPECT_EQ(xvt_image_read_ppm(nullptr), nullptr);
}

TEST(PictButton, ARegisteredIdIsReplacedAndOutOfRangeIdsAreRefused) {
    XVT_IMAGE a = xvt_image_create(XVT_IMAGE_RGB, 1, 1, 0);
    XVT_IMAGE b = xvt_image_create(XVT_IMAGE_RGB, 2, 2, 0);
    // A successful registration gives the image to the table, so a must not be destroyed here.
    ASSERT_EQ(pictbutton_register_image(a, 1999), 1);
    // The leak checker sees the first one destroyed.
    ASSERT_EQ(pictbutton_register_image(b, 1999), 1);
    EXPECT_EQ(pictbutton_image(1999), b);
    XVT_IMAGE c = xvt_image_create(XVT_IMAGE_RGB, 1, 1, 0);
    // 1999 is the highest id taken. A refused image stays with the caller, which is why c is
    // destroyed below.
    EXPECT_EQ(pictbutton_register_image(c, 2000), 0);
    EXPECT_EQ(pictbutton_register_image(c, -1), 0);
    EXPECT_EQ(pictbutton_register_image(nullptr, 5), 0);
    xvt_image_destroy(c);
    EXPECT_EQ(pictbutton_image(2000), nullptr);
    pictbutton_register_help_text("first", 1999);
    pictbutton_register_help_text("second", 1999);
    // An empty or null text neither replaces nor clears the one already registered.
    pictbutton_register_help_text("", 1999);
    pictbutton_register_help_text(nullptr, 1999);
    pictbutton_register_help_text("below the user ids", 999);
    EXPECT_STREQ(pictbutton_help_text(1999), "second");
    EXPECT_EQ(pictbutton_help_text(999), nullptr);
}

}  // namespace
