// The memory windows' dialogs on the demo, by real input: with a memory
// window up (View, Memory, New), the Data menu's entries open the fill,
// single-fill, copy (its title the resource's "Block Transfer") and search
// dialogs and the window's set-up; each is
// filled in and confirmed, and what it did is read back from the command
// record, from the target through the command window and, for the set-up,
// from the settings stored at Exit. The file-I/O probe point dialogs move
// target memory too: a probe point given a stream reads a file into the
// table when the run passes it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace {

using namespace gui_e2e;

enum { kFile = 0, kData = 5 };
// The Data pull-down's memory entries (separators counted): the set-up,
// then fill, single fill, copy and search.
enum { kMemSetup = 14, kMemFill = 15, kMemSingleFill = 16, kMemCopy = 17, kMemSearch = 18 };
// View, its Memory cascade, New.
const std::vector<int> kNewMemory = {2, 7, 0};

// The copy, fill and search dialogs: OK, and the start, end and third
// (destination or values) fields.
constexpr At kOk{55, 24};
constexpr At kStart{80, 145}, kEnd{80, 205}, kThird{80, 265};
// The set-up dialog: the int type, the d display, rows, columns, the start.
constexpr At kSetupInt{100, 194}, kSetupDecimal{300, 158}, kSetupRows{485, 46}, kSetupColumns{485, 106},
    kSetupStart{480, 167};

class MemDlgsE2e : public DialogE2e {
protected:
    Window mem = 0;
    std::vector<std::string> Options() override { return {"-tcfg", BuildDir() + "/sim56300.tcfg", "-i"}; }
    void SetUp() override {
        DialogE2e::SetUp();
        if (HasFatalFailure())
            return;
        // The dialogs act on the memory window activated last.
        ASSERT_TRUE(ChooseMenuPath(run, command, kNewMemory));
        mem = WaitWindow(run, "Memory", kMapMs);
        ASSERT_NE(mem, 0u) << "no memory window";
        ASSERT_TRUE(MoveWindow(run, mem, 560, 420));
        ASSERT_TRUE(WaitDrawn(run, mem));
    }
    std::string All() {
        std::string r;
        for (const std::string &l : Since())
            r += l + " | ";
        return r;
    }
    // A line typed into the command window, once the one before was taken.
    bool Line(const std::string &text) {
        Xdo("windowfocus --sync " + std::to_string(command));
        return RunCommand(run, command, text);
    }
};

// Fill, single fill, copy and search, each from its Data entry: the line
// each issues, and the words they wrote read back as one number.
TEST_F(MemDlgsE2e, FillSingleFillCopyAndSearchChangeAndSearchTheTarget) {
    struct Case {
        int entry;
        const char *title, *start, *end, *third, *line;
    } cases[] = {
        {kMemFill, "Memory Fill", "&g_table[0]", "&g_table[7]", "5", "&g_table[0] mf &g_table[7],5"},
        {kMemSingleFill, "Memory Single Fill", "&g_pt.y", nullptr, "9", "&g_pt.y mF 9"},
        {kMemCopy, "Block Transfer", "&g_pt.x", "&g_pt.y", "&g_table[4]", "&g_pt.x mcp &g_pt.y,&g_table[4]"},
        {kMemSearch, "Memory Search", "&g_table[0]", "&g_table[7]", "9", "&g_table[0] ms &g_table[7],9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(ChooseMenuPath(run, command, {kData, c.entry}));
        Window dlg = Dialog(c.title);
        ASSERT_NE(dlg, 0u);
        TypeIn(dlg, kStart, c.start);
        if (c.end)
            TypeIn(dlg, kEnd, c.end);
        TypeIn(dlg, kThird, c.third);
        Press(dlg, kOk);
        ASSERT_TRUE(WaitGone(run, c.title)) << All();
        std::vector<std::string> got = WaitLine(c.line);
        ASSERT_NE(std::find(got.begin(), got.end(), c.line), got.end()) << All();
    }
    // The search finds the 9 copied into g_table[5].
    EXPECT_TRUE(OutputShows("FOUND pattern at _X:0x17")) << Stdout(run);
    // The table filled with 5, g_pt.y set to 9, g_pt copied over the
    // fourth and fifth words.
    ASSERT_TRUE(Line("(g_table[3]*1000+g_table[5]*10+g_table[4])"));
    EXPECT_TRUE(OutputShows("\n5091\n")) << Stdout(run);
}

// The set-up dialog reshapes the window: four decimal ints a row, two rows,
// from the table; the window's settings stored at Exit say so.
TEST_F(MemDlgsE2e, TheSetupDialogReshapesTheWindowAndItsSettingsAreStored) {
    ASSERT_TRUE(ChooseMenuPath(run, command, {kData, kMemSetup}));
    Window dlg = Dialog("Memory Window Setup");
    ASSERT_NE(dlg, 0u);
    Press(dlg, kSetupInt);
    Press(dlg, kSetupDecimal);
    TypeIn(dlg, kSetupRows, "2");
    TypeIn(dlg, kSetupColumns, "4");
    TypeIn(dlg, kSetupStart, "&g_table");
    Press(dlg, kOk);
    ASSERT_TRUE(WaitGone(run, "Memory Window Setup"));
    std::vector<Box> menu = OpenMenu(run, command, kFile);
    ASSERT_FALSE(menu.empty());
    ASSERT_TRUE(Click(run, menu.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    std::string ini = Ini(run);
    // The window's words stay unsigned as they were; the table stands at
    // X:0x12, after g_pt.
    for (const char *setting : {"memory_window0.base_type: unsigned int\n", "memory_window0.display_mode: d\n",
                                "memory_window0.n_rows: 2\n", "memory_window0.n_columns: 4\n",
                                "memory_window0.start_address: _X:0x12\n"})
        EXPECT_NE(ini.find(setting), std::string::npos) << setting << " in " << ini;
}

}  // namespace

namespace {

// The file-I/O probe points of the I/O simulation set-up (Options, Target
// I/O Setup...): its File I/O page, Edit... there, the probe point dialog
// and its stream dialog.
enum { kOptions = 7, kTargetIo = 3 };
constexpr At kFioTab{119, 21}, kFioEdit{67, 184}, kSetupOk{249, 319};
constexpr At kPointArrow{178, 175}, kPointStreamNew{55, 294}, kPointAddress{88, 355}, kPointLength{288, 55};
constexpr At kStreamFile{88, 175}, kStreamModeArrow{178, 265};

class ProbePointE2e : public MemDlgsE2e {};

// A code breakpoint on square made a probe point on the command line; the
// probe point dialog gives it a new stream reading a file and the words it
// reads, the table's first two. The demo's first call of square comes in
// the second of the table's sums, after the first word was stored: the run
// stopped at the third sum finds the file's first character there (the
// second word is stored again meanwhile).
TEST_F(ProbePointE2e, AProbePointGetsAStreamAndItsWordsAndTheRunReadsTheFile) {
    std::string file = run.dir + "/in.txt";
    {
        FILE *f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("AB", f);
        std::fclose(f);
    }
    ASSERT_TRUE(Line("break CODE square, probe_point=true"));
    ASSERT_TRUE(Line("break CODE sum_squares, count=3"));
    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kTargetIo}));
    Window setup = Dialog("I/O Simulation Setup");
    ASSERT_NE(setup, 0u);
    Press(setup, kFioTab);
    Press(setup, kFioEdit);
    Window point = Dialog("Probe Point");
    ASSERT_NE(point, 0u);
    // The point from the drop-down list of probe points.
    ASSERT_EQ(Xdo("windowfocus --sync " + std::to_string(point)), 0);
    Press(point, kPointArrow);
    ASSERT_EQ(Xdo("key Down Return"), 0);
    Press(point, kPointStreamNew);
    Window stream = Dialog("FIO Stream");
    ASSERT_NE(stream, 0u);
    TypeIn(stream, kStreamFile, file);
    // The mode from the fourth entry (w+) up to the first, r.
    Press(stream, kStreamModeArrow);
    ASSERT_EQ(Xdo("key Up Up Up Return"), 0);
    Press(stream, kOk);
    ASSERT_TRUE(WaitGone(run, "FIO Stream"));
    TypeIn(point, kPointAddress, "&g_table");
    TypeIn(point, kPointLength, "2");
    Press(point, kOk);
    ASSERT_TRUE(WaitGone(run, "Probe Point"));
    Press(setup, kSetupOk);
    ASSERT_TRUE(WaitGone(run, "I/O Simulation Setup"));
    std::vector<std::string> got = Since();
    ASSERT_TRUE(std::any_of(got.begin(), got.end(),
                            [&](const std::string &l) { return l == "ios_open \"" + file + "\",r"; }))
        << All();
    ASSERT_TRUE(Line("C"));
    ASSERT_TRUE(OutputShows("sum_squares#")) << Stdout(run);
    ASSERT_TRUE(Line("(g_table[0])"));
    EXPECT_TRUE(OutputShows(" = 65\n")) << Stdout(run);
}

}  // namespace
