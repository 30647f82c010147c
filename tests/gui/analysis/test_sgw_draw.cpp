// The drawing-command interpreter against a recording target: which lines
// draw what, which fail (reported, counted, without effect), the lexical
// pieces and the colour texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/analysis/sgw.h"

namespace {

// Every call as one line of text; the reports apart.
struct Recorder {
    // Each entry ends with ';', so an empty string means that nothing was drawn, and counting the
    // semicolons counts the calls.
    std::string calls;
    std::string output;
};

Recorder &R(void *d) { return *static_cast<Recorder *>(d); }

// Declared apart from its definition because GCC does not accept the attribute there. It has the
// compiler check the arguments against the format.
void Add(void *d, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void Add(void *d, const char *fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    // Cuts an entry after 255 characters. The ';' is added separately, so even a cut entry is
    // still counted.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    R(d).calls += buf;
    R(d).calls += ';';
}

// The entries are matched by position and must keep the order of the members of sgw_draw_target.
// The first one, the data pointer, is filled in by Draw for each run.
const sgw_draw_target kRecording = {
    nullptr,
    [](void *d) { Add(d, "clear"); },
    [](void *d, COLOR c) { Add(d, "pen %06lx/%lu", XVT_COLOR_RGB(c), c >> 24); },
    [](void *d, COLOR c) { Add(d, "brush %06lx/%lu", XVT_COLOR_RGB(c), c >> 24); },
    [](void *d, int x, int y) { Add(d, "dot %d,%d", x, y); },
    [](void *d, int a, int b, int c, int e) { Add(d, "line %d,%d,%d,%d", a, b, c, e); },
    [](void *d, int a, int b, int c, int e) { Add(d, "rect %d,%d,%d,%d", a, b, c, e); },
    [](void *d, const int *xy, int n, int mode) {
        std::string s = "poly" + std::to_string(mode) + " " + std::to_string(n);
        // Only the first point is recorded, and n counts points, not numbers: "polygon 1,2,3,4"
        // gives "poly2 2 1,2". With no points xy is not read.
        if (n > 0)
            s += " " + std::to_string(xy[0]) + "," + std::to_string(xy[1]);
        Add(d, "%s", s.c_str());
    },
    [](void *d, int x, int y, int a, const char *s) { Add(d, "text %d,%d,%d,[%s]", x, y, a, s); },
    [](void *d, int a, int b, int c, int e) { Add(d, "area %d,%d,%d,%d", a, b, c, e); },
    [](void *d, double a, double b, double c, double e) { Add(d, "axis %g,%g,%g,%g", a, b, c, e); },
    [](void *d, const char *s, size_t n) { R(d).output.append(s, n); },
};

struct Result {
    int errors;
    std::string calls, output;
};

Result Draw(const std::string &text) {
    Recorder rec;
    // A copy, so that the shared table stays constant and each run has its own recorder. The
    // results are copied out before the recorder goes away.
    sgw_draw_target t = kRecording;
    t.data = &rec;
    int errors = sgw_run_draw_commands(text.c_str(), &t);
    return Result{errors, rec.calls, rec.output};
}

TEST(DrawCommands, EachLineDrawsOrFailsAsAWhole) {
    struct Case {
        const char *text;
        int errors;
        // Empty when the failing line drew nothing. The cases show that signs cancel in pairs (--5
        // is 5, ---5 is -5), that blanks may surround numbers but not precede a keyword, and that
        // a colour's text runs to the end of the line, so "red " with a blank fails. A failing
        // line does not stop the ones after it.
        const char *calls;
    } cases[] = {
        {"clear\nline 0,0,10,10\n", 0, "clear;line 0,0,10,10;"},
        {"clear\nline 0,0,10\n", 1, "clear;"},
        {" clear\n", 1, ""},
        {"clear \n", 0, "clear;"},
        {"clearx\n", 1, ""},
        {"clear", 1, ""},  // the last line lacks its newline
        {"dot --5,3\n", 0, "dot 5,3;"},
        {"dot ---5 , 3\t\n", 0, "dot -5,3;"},
        {"dot 1,2,3\n", 1, ""},
        {"dot 99999999999,1\n", 1, ""},
        {"dot 2147483647,-2147483648\n", 0, "dot 2147483647,-2147483648;"},
        {"line0,0,1,1\n", 1, ""},
        {"filled_rectangle 1,2,3,4\n", 0, "rect 1,2,3,4;"},
        {"graph_area 10,20,300,200\n", 0, "area 10,20,300,200;"},
        {"polygon 1,2,3\n", 1, ""},
        {"polygon 1,2,3,4\n", 0, "poly2 2 1,2;"},
        {"filled_polygon 5,5\n", 0, "poly7 1 5,5;"},
        {"filled_polygon_brush 5,5,6,6\n", 0, "poly6 2 5,5;"},
        {"filled_polygonx 5,5\n", 1, ""},
        {"text 10,20,5,\"a\\\"b\"\n", 0, "text 10,20,5,[a\"b];"},
        {"text 1,2,0,\"tab\\tx\\q\"\n", 0, "text 1,2,0,[tab\txq];"},
        {"text 1,2,0,\"open\n", 1, ""},
        {"text 1,2,0,\"open", 1, ""},
        {"axis 0,5e3,-1.5e-01,3.15\n", 0, "axis 0,5000,-0.15,3.15;"},
        {"axis 0,1e999,0,1\n", 1, ""},
        {"axis 0,inf,0,1\n", 1, ""},
        {"pen_color red\n", 0, "pen ff0000/1;"},
        {"pen_color red \n", 1, ""},
        {"pen_color\n", 1, ""},
        {"brush_color 0x00ff00\n", 0, "brush 00ff00/0;"},
        {"clear\n\nline 1,1,2,2\n", 1, "clear;line 1,1,2,2;"},
        {"#comment\nclear\n", 1, "clear;"},
    };
    for (const Case &c : cases) {
        Result r = Draw(c.text);
        EXPECT_EQ(r.errors, c.errors) << c.text;
        EXPECT_EQ(r.calls, c.calls) << c.text;
    }
}

TEST(DrawCommands, AFailingLineIsReportedAsWritten) {
    Result r = Draw("clear\nline 0,0,10\n\nlast");
    EXPECT_EQ(r.errors, 3);
    // The unfinished "last" is reported like the others, and the report ends with a newline
    // although the line had none.
    EXPECT_EQ(r.output, "Can't parse \"line 0,0,10\"\nCan't parse \"\"\nCan't parse \"last\"\n");
}

TEST(DrawCommands, PolygonsTakeOneTo1024Points) {
    std::string ok = "polygon 0,0";
    // Adds 1023 points to the first one, reaching the limit of 1024 exactly.
    for (int i = 1; i < 1024; i++)
        ok += "," + std::to_string(i) + ",0";
    Result r = Draw(ok + "\n");
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.calls, "poly2 1024 0,0;");
    r = Draw(ok + ",9,9\n");
    EXPECT_EQ(r.errors, 1);
    // The point too many drops the whole polygon; the first 1024 are not drawn.
    EXPECT_EQ(r.calls, "");
}

TEST(DrawCommands, TextsOver1023CharactersFailTheirLine) {
    // One text on each side of the limit, which counts the characters between the quotes.
    std::string fits(1023, 'x'), over(1024, 'x');
    EXPECT_EQ(Draw("text 0,0,0,\"" + fits + "\"\n").errors, 0);
    EXPECT_EQ(Draw("text 0,0,0,\"" + over + "\"\n").errors, 1);
    EXPECT_EQ(Draw("axis " + std::string(1024, '1') + ",0,0,1\n").errors, 1);
    EXPECT_EQ(Draw("pen_color " + std::string(1024, 'r') + "\n").errors, 1);
}

// Every line of a picture the plot scripts produce runs one drawing call;
// the golden texts' own comment lines are the only failures.
TEST(DrawCommands, ThePicturesOfThePlotScriptsDrawWhole) {
    for (const char *name : {"show_bars", "show_cross", "show_fft_pairs", "show_multi_bars", "show_multi_grid",
                             "show_multi_lines", "show_plus", "show_x_t", "show_x_y"}) {
        std::ifstream in(std::string(QPK_SOURCE_DIR) + "/tests/plot/render/" + name + ".txt");
        std::stringstream all;
        all << in.rdbuf();
        std::string text = all.str();
        // A file that can't be opened reads as empty, which would otherwise pass with nothing
        // compared.
        ASSERT_FALSE(text.empty()) << name;
        int lines = 0, comments = 0;
        for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
            lines++;
            // The interpreter has no comment syntax, so a line starting with '#' counts as an
            // error there and has to be expected as one.
            comments += text[at] == '#';
            // Without this, a last line lacking its newline would never end the loop: npos + 1
            // wraps round to 0 and the text starts over.
            if (text.find('\n', at) == std::string::npos)
                break;
        }
        Result r = Draw(text);
        EXPECT_EQ(r.errors, comments) << name;
        EXPECT_EQ((int)std::count(r.calls.begin(), r.calls.end(), ';'), lines - comments) << name;
    }
}

TEST(DrawColours, NumbersAndNames) {
    struct Case {
        const char *text;
        int ok;
        // The whole value is compared, top byte included. That byte is 0 for colours given as
        // numbers but not for named ones: "pen_color red" is recorded as ff0000/1, so COLOR_RED is
        // not the same value as 0xFF0000.
        COLOR color;
    } cases[] = {
        {"255,0,0", 1, 0xFF0000},
        {"0xff0000", 1, 0xFF0000},
        {"0x1ff0000", 1, 0xFF0000},  // modulo 2^24
        {"256;1/2", 1, 0x000102},    // any single separators, components modulo 256
        {"1,2", 0, 0},
        {"1,2,3,", 0, 0},
        {"0x", 0, 0},
        {"0xfg", 0, 0},
        {"red", 1, COLOR_RED},
        {"Dk_Gray", 1, COLOR_DKGRAY},
        {"LTGRAY", 1, COLOR_LTGRAY},
        {"white", 1, COLOR_WHITE},
        {"purple", 0, 0},
        {"red ", 0, 0},
    };
    for (const Case &c : cases) {
        COLOR got = 0;
        // The length is passed along and all of it must belong to the colour, which is why
        // "1,2,3," and "red " fail.
        EXPECT_EQ(sgw_parse_color(c.text, strlen(c.text), &got), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(got, c.color) << c.text;
        }
    }
    // Different starting values, so that the two can't be equal merely because neither was
    // written.
    COLOR numeric = 0, hex = 1;
    ASSERT_TRUE(sgw_parse_color("255,0,0", 7, &numeric));
    ASSERT_TRUE(sgw_parse_color("0xff0000", 8, &hex));
    EXPECT_EQ(numeric, hex);
    COLOR back = 0;
    ASSERT_TRUE(sgw_parse_color("background", 10, &back));
    // This name has no fixed value; it follows the background colour the platform layer reports.
    EXPECT_EQ(back, (COLOR)xvt_vobj_get_attr(NULL_WIN, ATTR_BACK_COLOR));
}

TEST(DrawLexer, KeywordsNeedAnEnd) {
    struct Case {
        const char *text, *word;
        int ok;
        // How far the cursor moved: past the word on a match, not at all otherwise. A digit or an
        // underscore carries the word on and spoils the match, while a comma or the end of the
        // text closes it.
        size_t used;
    } cases[] = {
        {"clear", "clear", 1, 5}, {"clear1", "clear", 0, 0}, {"clear_", "clear", 0, 0},
        {"clear,", "clear", 1, 5}, {"cle", "clear", 0, 0},
    };
    for (const Case &c : cases) {
        const char *p = c.text;
        EXPECT_EQ(draw_match_keyword(&p, c.word), c.ok) << c.text;
        EXPECT_EQ((size_t)(p - c.text), c.used) << c.text;
    }
}

TEST(DrawLexer, NumbersLeaveTheCursorWhereTheyFail) {
    // The blanks and the sign could begin a number, but no digit follows. The cursor must go back
    // before the blanks, and v must keep its 7.
    const char *p = "  -x";
    int v = 7;
    EXPECT_FALSE(draw_parse_int(&p, &v));
    EXPECT_STREQ(p, "  -x");
    EXPECT_EQ(v, 7);
    p = " 1.5e2,";
    double d = 0;
    EXPECT_TRUE(draw_parse_float(&p, &d));
    EXPECT_EQ(d, 150.0);
    // Leading blanks are skipped and the comma is left for the caller to take.
    EXPECT_STREQ(p, ",");
}

}  // namespace
