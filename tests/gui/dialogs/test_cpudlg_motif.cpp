// The CPU choice from the resource file (tests' Xvfb) with an instrument
// and a command queue of the test: the current CPU selected on opening,
// what OK queues in and outside a target wait, Cancel, and the instruments
// that offer no choice.
#include "gui/dialogs/cmd_dlgs_testing.h"

#include <string>
#include <vector>

#include "gui/dialogs/dialogs.h"
#include "gui/shell/openers.h"
#include "target/di.h"

namespace {

using namespace cmd_dlgs_testing;

// What the dialog is told about the instrument, followed by a record of what it asked for. The
// defaults describe three CPUs with number 1 current and no target wait.
struct FakeInstrument {
    bool readable = true;
    unsigned cpus = 3, current = 1;
    bool waiting = false;
    std::vector<std::string> queued, refreshes;
    std::vector<unsigned> selected;
} vFake;

// The entries are filled in by position, so their order must match the structure. The lambdas
// capture nothing and look at vFake when called, so a test may change it after the services are
// installed.
CpuDlgServices FakeServices() {
    return {[](DiFeaturesT *f) {
                f->dnNrCpus = vFake.cpus;
                return vFake.readable ? 1 : 0;
            },
            []() -> uint32_t { return vFake.current; },
            [](uint32_t n) {
                vFake.selected.push_back(n);
                return 1;
            },
            []() { return vFake.waiting ? 1 : 0; },
            [](const char *l) {
                vFake.queued.push_back(l);
                return 1;
            },
            [](const char *l) {
                vFake.refreshes.push_back(l);
                return 1;
            }};
}

class CpuDlg : public DlgFixture {
public:
    CpuDlg() : DlgFixture({}) {}
    CpuDlgServices saved{};
    void SetUp() override {
        DlgFixture::SetUp();
        // Starts from the defaults, so neither records nor settings of an earlier test remain.
        vFake = FakeInstrument{};
        saved = cpudlg_set_services(FakeServices());
    }
    void TearDown() override {
        // The dialog goes first, while the fake services are still in place.
        Close();
        cpudlg_set_services(saved);
        DlgFixture::TearDown();
    }
    // Modeless, so that the test can look and choose before pressing.
    bool OpenChoice() {
        WIN_DEF *def = xvt_res_get_dlg_def(173);
        EXPECT_NE(def, nullptr);
        if (!def)
            return false;
        // Overrides the type from the resource; a modal dialog would not return control to the
        // test until it ended.
        def[0].wtype = W_MODELESS;
        dlg = cpudlg_create(opener, def);
        // The definition is needed just for the creation and is released here whether or not a
        // dialog came of it.
        xvt_res_free_win_def(def);
        handler = D_CPU_SELECT_eh;
        return dlg != nullptr;
    }
    int Selected() { return xvt_list_get_sel_index(Ctl(5)); }
    void Choose(int row) { xvt_list_set_sel(Ctl(5), row, true); }
};

// Rows count from 0 like the CPU numbers, so choosing row 2 queues "2 ec". During a target wait
// CPU 2 is selected directly and "ec" goes to the refreshes instead of the queue.
TEST_F(CpuDlg, TheCurrentCpuIsSelectedAndOkQueuesTheChosenOnesNumber) {
    struct Case {
        bool waiting;
        std::vector<std::string> queued, refreshes;
        std::vector<unsigned> selected;
    } cases[] = {
        {false, {"2 ec"}, {}, {}},
        {true, {}, {"ec"}, {2}},  // switched at once, only the refresh waits
    };
    for (const Case &c : cases) {
        // Both cases share vFake, so the records of the first must be cleared before the second.
        vFake = FakeInstrument{};
        vFake.waiting = c.waiting;
        ASSERT_TRUE(OpenChoice());
        EXPECT_EQ(xvt_list_count_all(Ctl(5)), 3);
        EXPECT_EQ(Selected(), 1) << "the second of three is current";
        EXPECT_TRUE(Enabled(5));
        Choose(2);
        Press(1);
        EXPECT_FALSE(Alive());
        EXPECT_EQ(vFake.queued, c.queued) << c.waiting;
        EXPECT_EQ(vFake.refreshes, c.refreshes) << c.waiting;
        EXPECT_EQ(vFake.selected, c.selected) << c.waiting;
    }
}

TEST_F(CpuDlg, CancelTheFrameAndUnknownControlsQueueNothing) {
    // 2 is Cancel, 4 a control without an action, and 0 stands for closing by the window frame,
    // which arrives as E_CLOSE and not as a control.
    for (int how : {2, 0, 4}) {
        ASSERT_TRUE(OpenChoice());
        Choose(0);
        xvt_test_boxes_take();
        if (how) {
            Press(how);
        } else {
            EVENT ev{};
            ev.type = E_CLOSE;
            handler(dlg, &ev);
        }
        // Control 4 alone leaves the dialog open, which is why Close follows in each round.
        EXPECT_EQ(Alive(), how == 4) << how;
        EXPECT_TRUE(xvt_test_boxes_take().empty()) << "other controls are ignored without a message";
        Close();
    }
    EXPECT_TRUE(vFake.queued.empty());
    EXPECT_TRUE(vFake.refreshes.empty());
    EXPECT_TRUE(vFake.selected.empty());
}

// With a single CPU there is nothing to choose: the list stays empty and OK closes the dialog
// without queueing a line.
TEST_F(CpuDlg, OneCpuGivesAnEmptyDisabledListAndUnreadableFeaturesNoDialog) {
    vFake.cpus = 1;
    vFake.current = 0;
    ASSERT_TRUE(OpenChoice());
    EXPECT_EQ(xvt_list_count_all(Ctl(5)), 0);
    EXPECT_FALSE(Enabled(5));
    Press(1);
    EXPECT_FALSE(Alive());
    EXPECT_TRUE(vFake.queued.empty());

    // When the features cannot be read, neither the direct creation nor the menu opening produces
    // a dialog.
    vFake.readable = false;
    EXPECT_FALSE(OpenChoice());
    EXPECT_EQ(invoke_dlg172(opener), 0);
}

TEST_F(CpuDlg, TheMenuOpeningRunsModallyAndOkQueuesTheCurrentOne) {
    // The answer must be scripted beforehand, because the modal opening returns once the dialog
    // has ended. Control 1 is OK, and the untouched selection is CPU 1.
    xvt_test_script_dialog(173, 1);
    invoke_dlg172(opener);
    EXPECT_EQ(vFake.queued, std::vector<std::string>{"1 ec"});
}

}  // namespace
