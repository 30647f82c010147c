// The download dialog and the target identification window from the
// resource file (tests' Xvfb) on the recording back end, with memory spaces
// of the test and the recording fake of the interpreter: which spaces are
// listed, the line OK issues and the settings it stores, file names that are
// refused, and the identification window's texts and size.
#include "gui/dialogs/cmd_dlgs_testing.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "exec/process.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/openers.h"
#include "record/process.h"

namespace {

using namespace cmd_dlgs_testing;

// One memory space as the fake reports it: its name, empty for a space the target lacks, and its
// width in bits.
struct Space {
    const char *name;
    int bits;
};
// Keyed by space id. Ids may have gaps, as in the case that jumps from 5 to 7.
std::map<int, Space> vSpaceTable;
int vHighest = 4;

// The services read the table when called, so a test can replace it before opening. An id missing
// from the table has an empty name but a width of 24, so it must be left out because of its name.
DnSpaceServices FakeSpaces() {
    return {[]() { return vHighest; },
            [](int s) -> const char * {
                auto it = vSpaceTable.find(s);
                return it == vSpaceTable.end() ? "" : it->second.name;
            },
            [](int s) {
                auto it = vSpaceTable.find(s);
                return it == vSpaceTable.end() ? 24 : it->second.bits;
            }};
}

class Download : public DlgFixture {
public:
    // Names the settings that the dialog reads or stores in these tests to the base fixture.
    Download()
        : DlgFixture({"load_application_file", "load_mem_space", "download_image_filename1",
                      "load_application_argcv1", "load_application_argcv2"}) {}
    DnSpaceServices saved{};
    std::string file, other;
    void SetUp() override {
        DlgFixture::SetUp();
        saved = dndlg_set_space_services(FakeSpaces());
        vSpaceTable = {{1, {"_P", 24}}, {2, {"_X", 24}}, {3, {"_Y", 24}}, {4, {"_L", 48}}};
        vHighest = 4;
        // The process id in the names keeps two runs at the same time from sharing files. The
        // files are really written, because a path that does not exist is among the refused names.
        file = "/tmp/qpk_dn_" + std::to_string(getpid()) + ".abs";
        other = "/tmp/qpk_dn_" + std::to_string(getpid()) + "_2.abs";
        for (const std::string &f : {file, other})
            if (FILE *fp = std::fopen(f.c_str(), "w")) {
                std::fputs("image", fp);
                std::fclose(fp);
            }
    }
    void TearDown() override {
        Close();
        std::remove(file.c_str());
        std::remove(other.c_str());
        dndlg_set_space_services(saved);
        DlgFixture::TearDown();
    }
    // A row that cannot be read shows as "?", so it differs from an empty row in a comparison.
    std::vector<std::string> Rows(int id) {
        std::vector<std::string> rows;
        char buf[256];
        for (int i = 0, n = xvt_list_count_all(Ctl(id)); i < n; i++)
            rows.push_back(xvt_list_get_elt(Ctl(id), i, buf, sizeof buf) ? buf : "?");
        return rows;
    }
    int Selected(int id) { return xvt_list_get_sel_index(Ctl(id)); }
    // Opens the dialog, types the name and presses OK. A negative row leaves the space selection
    // as the dialog set it.
    void DownloadFile(const std::string &f, int spaceRow) {
        Open(154, D_DOWNLOAD_eh);
        Type(6, f);
        if (spaceRow >= 0)
            xvt_list_set_sel(Ctl(12), spaceRow, true);
        Press(1);
    }
};

// The row is not the id: with _X too narrow, the list is Autodetect, _P, _E, so row 2 issues "dnm
// _E" and stores 7. A space with an empty name is left out even when it is wide enough.
TEST_F(Download, SpacesNarrowerThanEightBitsAreNotListedAndTheLineNamesTheChosenSpace) {
    struct Case {
        std::map<int, Space> spaces;
        int highest;
        std::vector<std::string> rows;  // listed spaces after "Autodetect"
        int chooseRow;
        std::string line;
        std::string stored;
    } cases[] = {
        // All too narrow: an empty, disabled list and no setting.
        {{{1, {"_P", 4}}, {2, {"_X", 7}}, {3, {"", 24}}, {4, {"", 24}}, {5, {"", 24}}}, 4, {}, -1, "dn ", ""},
        // The highest listed id, beyond 5 (the target says 7).
        {{{1, {"_P", 24}}, {2, {"_X", 4}}, {3, {"", 24}}, {4, {"", 24}}, {5, {"", 24}}, {7, {"_E", 16}}},
         7, {"_P", "_E"}, 2, "dnm _E ", "7"},
        // "Autodetect" stores 0 and issues "dn".
        {{{1, {"_P", 24}}, {2, {"", 8}}, {3, {"", 8}}, {4, {"", 8}}, {5, {"", 8}}}, 4, {"_P"}, 0, "dn ", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line + c.stored);
        vSpaceTable = c.spaces;
        vHighest = c.highest;
        // A setting left by the previous case would change the selection on opening, and with an
        // empty list it would still name a space.
        DeleteRes("load_mem_space");
        fake.interp.lines.clear();
        Open(154, D_DOWNLOAD_eh);
        std::vector<std::string> rows = Rows(12);
        if (c.rows.empty()) {
            EXPECT_TRUE(rows.empty());
            // No row can be selected in an empty list, and controls 10 to 12 are disabled
            // together.
            EXPECT_EQ(Selected(12), -1);
            for (int id : {10, 11, 12})
                EXPECT_FALSE(Enabled(id)) << id;
        } else {
            std::vector<std::string> want = {"Autodetect"};
            want.insert(want.end(), c.rows.begin(), c.rows.end());
            EXPECT_EQ(rows, want);
            EXPECT_EQ(Selected(12), 0);
            xvt_list_set_sel(Ctl(12), c.chooseRow, true);
        }
        Type(6, file);
        Press(1);
        EXPECT_FALSE(Alive());
        EXPECT_EQ(fake.interp.lines, Lines{c.line + file});
        EXPECT_EQ(Res("load_mem_space"), c.stored);
    }
}

TEST_F(Download, TheStoredSpaceIsSelectedOnOpeningAndAnUnlistedOneSelectsAutodetect) {
    // Row 0 is Autodetect and spaces 1 to 4 follow, so the stored 3 selects row 3. The unlisted 9
    // and the text "abc" both fall back to row 0.
    for (auto [stored, row] : std::vector<std::pair<const char *, int>>{{"3", 3}, {"9", 0}, {"abc", 0}}) {
        SetRes("load_mem_space", stored);
        Open(154, D_DOWNLOAD_eh);
        EXPECT_EQ(Selected(12), row) << stored;
        Close();
    }
    // With nothing listed a stored positive id still names its space.
    vSpaceTable = {{1, {"_P", 4}}, {2, {"_X", 4}}, {3, {"_Y", 4}}, {4, {"_L", 4}}};
    SetRes("load_mem_space", "2");
    // All four spaces are too narrow, so there is no row to choose; the stored 2 still gives "dnm
    // _X" and stays stored.
    DownloadFile(file, -1);
    EXPECT_EQ(fake.interp.lines, Lines{"dnm _X " + file});
    EXPECT_EQ(Res("load_mem_space"), "2");
}

// The field is filled from the application file if there is one, else from the newest download
// image, else with the current directory.
TEST_F(Download, OnlyTheFirstDownloadSetsTheApplicationFileWhichThenFillsTheField) {
    Open(154, D_DOWNLOAD_eh);
    EXPECT_EQ(Text(6).back(), '/') << "the current directory without a file";
    Close();
    SetRes("download_image_filename1", other.c_str());
    Open(154, D_DOWNLOAD_eh);
    EXPECT_EQ(Text(6), other) << "the newest download image";
    Close();
    DownloadFile(file, 0);
    EXPECT_EQ(Res("load_application_file"), file);
    // The second download issues its line but leaves the application file alone, so the next
    // opening offers the first file again.
    DownloadFile(other, 0);
    EXPECT_EQ(Res("load_application_file"), file);
    EXPECT_EQ(fake.interp.lines, (Lines{"dn " + file, "dn " + other}));
    Open(154, D_DOWNLOAD_eh);
    EXPECT_EQ(Text(6), file);
    std::vector<std::string> history;
    char buf[512];
    for (int i = 0, n = xvt_list_count_all(Ctl(6)); i < n; i++)
        history.push_back(xvt_list_get_elt(Ctl(6), i, buf, sizeof buf) ? buf : "?");
    // The file could come from the application setting and from the download history, and must not
    // appear twice.
    EXPECT_EQ(std::count(history.begin(), history.end(), file), 1) << "listed once";
}

TEST_F(Download, FormatsFollowTheProcessAndAnyClickReturnsToAutodetect) {
    // An earlier test may already have built the process table, so it is made just when missing.
    if (!vrgPr)
        InitProcessTable(1);
    PRR *savedV = v;
    // The dialog takes the format from the current process, so v is pointed at a known entry and
    // restored at the end.
    v = vrgPr[0];
    int savedFormat = v->absFormat;
    struct Case {
        int format;
        // The row expected after Autodetect; null for format 7, which adds none.
        const char *second;
    } cases[] = {{PR_FORMAT_ELF, "ELF absolute object"}, {PR_FORMAT_IEEE695, "IEEE-695 absolute object"}, {7, nullptr}};
    for (const Case &c : cases) {
        v->absFormat = c.format;
        Open(154, D_DOWNLOAD_eh);
        std::vector<std::string> want = {"Autodetect"};
        if (c.second)
            want.push_back(c.second);
        for (const char *r : {"Intel Hex", "Motorola S records", "Tektronix Hex", "Extended Tektronix Hex"})
            want.push_back(r);
        EXPECT_EQ(Rows(9), want);
        // Selects another format before the click, so that the return to row 0 is visible.
        xvt_list_set_sel(Ctl(9), 3, true);
        Press(9);
        EXPECT_EQ(Selected(9), 0);
        Close();
    }
    v->absFormat = savedFormat;
    v = savedV;
}

TEST_F(Download, RefusedFileNamesKeepTheDialogAndStoreAndIssueNothing) {
    // A semicolon, a brace or a line break in the name would break up the command line. The last
    // two are a path that does not exist and a directory.
    const std::string refused[] = {file + ";quit", file + "}", file + "\nquit", "/tmp/no/such/file.abs",
                                   "/tmp"};
    for (const std::string &name : refused) {
        xvt_test_boxes_take();
        // Row 1 selects a real space, so an accepted name would store load_mem_space too and the
        // check at the end would notice.
        DownloadFile(name, 1);
        EXPECT_TRUE(Alive()) << name;
        EXPECT_EQ(xvt_test_boxes_take().size(), 1u) << name;
        Close();
    }
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_EQ(Res("load_application_file"), "");
    EXPECT_EQ(Res("load_mem_space"), "");
}

TEST_F(Download, BrowseTakesAChosenFileAndABadChoiceKeepsTheField) {
    Open(154, D_DOWNLOAD_eh);
    Type(6, file);
    // The answer to the file dialog is scripted before the button that opens it is pressed.
    xvt_test_script_file(FL_OK, other.c_str());
    Press(4);
    EXPECT_EQ(Text(6), other);
    xvt_test_boxes_take();
    // A bad choice raises one box and leaves the name from the first browse in the field.
    xvt_test_script_file(FL_BAD, "");
    Press(4);
    EXPECT_EQ(Text(6), other) << "the field is kept";
    EXPECT_EQ(xvt_test_boxes_take(), Lines{"Invalid filename selected."});
    EXPECT_TRUE(Alive());
}

TEST_F(Download, UnknownControlsAreReported) {
    Open(154, D_DOWNLOAD_eh);
    // Includes 10 and 11, which are enabled and disabled along with the space list but have no
    // action of their own.
    for (int id : {5, 7, 8, 10, 11, 13}) {
        xvt_test_boxes_take();
        Press(id);
        EXPECT_EQ(xvt_test_boxes_take(), Lines{"Unrecognized control in \"D_DOWNLOAD\""}) << id;
    }
    EXPECT_TRUE(Alive());
}

}  // namespace
