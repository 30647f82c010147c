// The buffer sizes dialog and the about box from the resource file (tests'
// Xvfb), opened modeless: sizes stored as typed and read back safely by the
// tables that use them, Cancel storing nothing, the about box's buttons
// following what exists yet, its version line, and the unknown controls.
#include "gui/dialogs/cmd_dlgs_testing.h"

#include <climits>
#include <string>

#include "exec/asrt.h"
#include "exec/process.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/openers.h"
#include "record/process.h"
#include "tests/symbols/symbols_testing.h"

extern const char sw_version[];
extern const char sw_revision[];

namespace {

using namespace cmd_dlgs_testing;

const std::vector<std::string> kSizeKeys = {"init_assert_max",  "init_special_max", "init_ctrace_max",
                                            "init_history_max", "init_command_max", "init_emul_max",
                                            "init_trace_out_max"};
constexpr int kSizeIds[] = {5, 7, 9, 12, 14, 16, 18};

class Sizes : public DlgFixture {
public:
    Sizes() : DlgFixture(kSizeKeys) {}
    void TearDown() override {
        Close();
        DlgFixture::TearDown();
    }
    int Errors(const char *name) {
        int n = 0;
        for (const std::string &b : xvt_test_boxes_take())
            n += b.find(std::string("Unrecognized control in \"") + name + "\"") != std::string::npos;
        return n;
    }
};

TEST_F(Sizes, EachFieldShowsItsSettingAndOkStoresTheTextsUnchecked) {
    for (std::size_t i = 0; i < kSizeKeys.size(); i++)
        SetRes(kSizeKeys[i].c_str(), std::to_string(100 + i).c_str());
    Open(147, D_BUFFER_SETUP_eh);
    for (std::size_t i = 0; i < kSizeKeys.size(); i++)
        EXPECT_EQ(Text(kSizeIds[i]), std::to_string(100 + i)) << kSizeKeys[i];
    // Texts no table could use are stored all the same, field by field.
    const char *typed[] = {"abc", "-5", "1e12", "", " 7 ", "0x10", "42"};
    for (std::size_t i = 0; i < kSizeKeys.size(); i++)
        Type(kSizeIds[i], typed[i]);
    Press(1);
    EXPECT_FALSE(Alive());
    for (std::size_t i = 0; i < kSizeKeys.size(); i++)
        EXPECT_EQ(Res(kSizeKeys[i].c_str()), typed[i]) << kSizeKeys[i];
}

TEST_F(Sizes, CancelAndTheFrameCloseStoreNothing) {
    SetRes("init_history_max", "50");
    for (int how : {2, 0}) {
        Open(147, D_BUFFER_SETUP_eh);
        Type(12, "999");
        if (how)
            Press(how);
        else {
            EVENT ev{};
            ev.type = E_CLOSE;
            handler(dlg, &ev);
        }
        EXPECT_FALSE(Alive()) << how;
        EXPECT_EQ(Res("init_history_max"), "50") << how;
    }
}

TEST_F(Sizes, LabelsAndUnknownIdsAreReportedFieldsAndSpacersAreNot) {
    Open(147, D_BUFFER_SETUP_eh);
    xvt_test_boxes_take();
    struct Case {
        int id;
        int errors;
    } cases[] = {{4, 1}, {6, 1}, {8, 1}, {11, 1}, {13, 1}, {15, 1}, {17, 1}, {20, 1}, {0, 1},
                 {5, 0}, {7, 0}, {9, 0}, {10, 0}, {12, 0}, {18, 0}, {19, 0}};
    for (const Case &c : cases) {
        Press(c.id);
        EXPECT_EQ(Errors("D_BUFFER_SETUP"), c.errors) << c.id;
        EXPECT_TRUE(Alive()) << c.id;
    }
}

// The stored texts are the readers' to bound: a new process's assertion
// table and the assertions dialog over it take each of them.
TEST_F(Sizes, OddAssertionSizesBreakNeitherANewProcessNorTheAssertionsDialog) {
    if (!vrgPr)
        InitProcessTable(1);
    PRR *prr = vrgPr[0];
    PRR *savedV = v;
    v = prr;
    for (const char *text : {"abc", "-5", "1e12", "99999999999"}) {
        Open(147, D_BUFFER_SETUP_eh);
        Type(5, text);
        Press(1);
        ASSERT_EQ(Res("init_assert_max"), text);
        FreeAssert(prr);
        InitAssert(prr);
        EXPECT_GE(prr->asrt.cMax, 0) << text;
        EXPECT_LE(prr->asrt.cMax, INT16_MAX) << text;
        Open(127, D_ASSERT_eh);
        EXPECT_TRUE(Alive()) << text;
        Close();
    }
    FreeAssert(prr);
    v = savedV;
}

TEST_F(Sizes, AboutButtonsFollowWhatExistsAndTheVersionLineNamesTheRevision) {
    PRR *savedV = v;
    struct Case {
        bool process;
        bool stats;
    } cases[] = {{false, false}, {true, true}};
    for (const Case &c : cases) {
        if (c.process && !vrgPr)
            InitProcessTable(1);
        v = c.process ? vrgPr[0] : nullptr;
        Open(148, D_VL_ABOUT_eh);
        // No instrument library is loaded in this test program.
        EXPECT_FALSE(Enabled(12)) << c.process;
        EXPECT_EQ(Enabled(11), c.stats) << c.process;
        EXPECT_EQ(Text(6), std::string(sw_version) + " rev. " + sw_revision);
        // The built-in target module names nothing ("unknown"): the box
        // names the application as its windows do.
        EXPECT_EQ(Text(10), "Quorvex");
        Press(1);
        EXPECT_FALSE(Alive());
    }
    v = savedV;
}

TEST_F(Sizes, AboutReportsUnknownControlsAndClosesOnTheFrame) {
    Open(148, D_VL_ABOUT_eh);
    xvt_test_boxes_take();
    for (int id : {2, 4, 6, 10, 13}) {
        Press(id);
        EXPECT_EQ(Errors("D_VL_ABOUT"), 1) << id;
    }
    EVENT ev{};
    ev.type = E_CLOSE;
    handler(dlg, &ev);
    EXPECT_FALSE(Alive());
}

}  // namespace
