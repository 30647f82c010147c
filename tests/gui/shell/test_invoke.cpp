// Opening by resource id on the recording back end: the refused and the
// unknown ids, the box an unattended run shows before a modal dialog (and
// only then), which opener an id reaches, and a window created hidden that
// comes back shown.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/shell/invoke.h"
#include "gui/shell/openers.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

// Filled by Box in the order the boxes appear. Loops over cases clear it each time, so that every
// comparison is with the whole list.
std::vector<std::string> vBoxes;

// Takes the place of shell_hooks.notify. The three leading numbers are ignored and only the
// formatted text is kept; the attribute lets the compiler check the arguments from the fifth on
// against the format. Answering OK lets the caller go on as if the user had confirmed.
__attribute__((format(printf, 4, 5))) int Box(int, int, int, const char *fmt, ...) {
    char text[512] = "";
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    vBoxes.push_back(text);
    return NOTIFY_ANS_OK;
}

// What the scripted openers were given, and the box count when they ran.
std::vector<std::pair<int, void *>> vOpened;
// Comparing the box list after the call cannot tell whether a box came before or after the opener
// ran. The count taken inside the opener can.
size_t vBoxesWhenOpened;
// The 7 is there to be recognised: when invoke returns it, the opener's answer has come back
// unchanged.
long Opened(int rid, void *arg) {
    vOpened.push_back({rid, arg});
    vBoxesWhenOpened = vBoxes.size();
    return 7;
}
// An opener is not told the id it was reached by, so the id is made part of the function. Each
// instance is a plain function that fits the table's pointer column.
template <int R> long Open(void *arg) { return Opened(R, arg); }
template <int R> long Open2(void *arg, long) { return Opened(R, arg); }

class Invoke : public ::testing::Test {
protected:
    // Copies of the rows taken before Script changes them. They are put back in the order saved,
    // so script an id only once per test: a second copy would already hold the first script and
    // would be the one left in the table.
    std::vector<InvokeRow> saved;
    void SetUp() override {
        xvt_test_reset(false);
        vBoxes.clear();
        vOpened.clear();
        vBoxesWhenOpened = 0;
        shell_hooks.notify = Box;
        DeleteRes("#timeout");
    }
    void TearDown() override {
        // The table outlives the test, and EachIdReachesItsOwnOpener reads the real openers from
        // it, so no script may stay behind.
        for (const InvokeRow &row : saved)
            *invoke_row(row.rid) = row;
        shell_hooks = shell_hook_defaults;
        DeleteRes("#timeout");
    }
    // The row's opener replaced by a script, its other columns kept.
    void Script(int rid, long (*open)(void *), long (*open2)(void *, long) = nullptr) {
        InvokeRow *row = invoke_row(rid);
        ASSERT_NE(row, nullptr) << rid;
        saved.push_back(*row);
        // Only one of the two columns is ever set, as in the rows checked below; a two-argument
        // script therefore clears the other one.
        row->open = open2 ? nullptr : open;
        row->open2 = open2;
        row->reinit = 0;  // the core's set-up is not under test here
    }
};

TEST_F(Invoke, TheSaveOptionsDialogIsRefusedAndUnknownIdsAreReported) {
    struct Case {
        int rid;
        const char *box;
    } cases[] = {
        {151, "invoke: Use direct invoke for dialog or window"},
        {172, "invoke: Unknown dialog or window"},
        {176, "invoke: Unknown dialog or window"},
        {207, "invoke: Unknown dialog or window"},
        {521, "invoke: Unknown dialog or window"},
        {525, "invoke: Unknown dialog or window"},
        {529, "invoke: Unknown dialog or window"},
        {0, "invoke: Unknown dialog or window"},
        {-1, "invoke: Unknown dialog or window"},
    };
    for (const Case &c : cases) {
        vBoxes.clear();
        // Refused and unknown ids both answer 0; only the text of the box tells 151 from the rest.
        // Comparing the whole list also shows that there is just one box.
        EXPECT_EQ(invoke(c.rid, nullptr), 0) << c.rid;
        EXPECT_EQ(vBoxes, std::vector<std::string>{c.box}) << c.rid;
    }
}

TEST_F(Invoke, AnUnattendedRunReportsAModalDialogBeforeItOpens) {
    Script(101, Open<101>);
    Script(110, Open<110>);
    Script(114, Open<114>);
    Script(149, Open<149>);
    Script(300, Open<300>);
    struct Case {
        int rid;
        bool unattended;
        std::vector<std::string> boxes;
    } cases[] = {
        {101, false, {}},
        {101, true, {"Modal dialog A called."}},
        {110, true, {}},
        {300, true, {}},
        {114, true, {"Error: Modal dialog D_EM_COMM called."}},
        {149, true, {"Error: Modal dialog D_QPKSTARTUP_OPTS called."}},
    };
    for (const Case &c : cases) {
        vBoxes.clear();
        vOpened.clear();
        if (c.unattended)
            SetRes("#timeout", "2");
        else
            DeleteRes("#timeout");
        // Never dereferenced; it only has to arrive at the opener as the same pointer.
        void *arg = reinterpret_cast<void *>(0x10);
        EXPECT_EQ(invoke(c.rid, arg), 7) << c.rid;
        EXPECT_EQ(vBoxes, c.boxes) << c.rid << (c.unattended ? " unattended" : "");
        ASSERT_EQ(vOpened.size(), 1u) << c.rid;
        EXPECT_EQ(vOpened[0].second, arg) << c.rid;
        // The box came first.
        EXPECT_EQ(vBoxesWhenOpened, c.boxes.size()) << c.rid;
    }
}

TEST_F(Invoke, EachIdReachesItsOwnOpener) {
    struct Case {
        int rid;
        long (*open)(void *);
        long (*open2)(void *, long);
    } cases[] = {
        {173, invoke_dlg172, nullptr},  // the CPU choice
        {152, nullptr, invoke_dlg152},
        {157, invoke_D_MODVAR, nullptr},
        {158, invoke_D_FORMTYPE, nullptr},
        {300, invoke_win100, nullptr},
        {306, invoke_win106, nullptr},
        {312, invoke_win112, nullptr},
        {503, nullptr, invoke_win503},
        {505, invoke_win505, nullptr},
        {509, nullptr, invoke_win509},
        {510, nullptr, invoke_win510},
        {511, nullptr, invoke_win511},
        {512, nullptr, invoke_W_DATA},
        {513, invoke_win513, nullptr},
        {514, invoke_dlg514, nullptr},
        {526, invoke_win526, nullptr},
        {528, invoke_win528, nullptr},
    };
    // The rows are only read, nothing is opened. The number in an opener's name need not be the
    // id: 173 leads to invoke_dlg172 and 300 to invoke_win100. Of the rows with a two-argument
    // opener, 152 is the one that is not primed.
    for (const Case &c : cases) {
        InvokeRow *row = invoke_row(c.rid);
        ASSERT_NE(row, nullptr) << c.rid;
        EXPECT_EQ(row->open, c.open) << c.rid;
        EXPECT_EQ(row->open2, c.open2) << c.rid;
        // Exactly the windows made hidden are brought into shape.
        EXPECT_EQ(row->primed != 0, c.open2 != nullptr && c.rid != 152) << c.rid;
    }
}

long vHiddenMade;
// Creates the window invisible and hands it back as a number, the way openers answer. The flags
// must be 0 when the window is reached through invoke.
long MakeHidden(void *, long flags) {
    EXPECT_EQ(flags, 0);
    RCT r{10, 10, 100, 100};
    WINDOW w = xvt_win_create(W_DOC, &r, "hidden", 0, nullptr, WSF_INVISIBLE, EM_ALL,
                              [](WINDOW, EVENT *) -> long { return 0; }, 0);
    vHiddenMade = reinterpret_cast<long>(w);
    return vHiddenMade;
}

TEST_F(Invoke, AWindowMadeHiddenComesBackShown) {
    Script(503, nullptr, MakeHidden);
    long made = invoke(503, nullptr);
    ASSERT_NE(made, 0);
    EXPECT_EQ(made, vHiddenMade);
    // The window was created with WSF_INVISIBLE and the script never shows it, so invoke must have
    // done so. Script changes only the opener columns and reinit, which leaves the row's primed
    // mark in force.
    EXPECT_TRUE(xvt_vobj_is_visible(reinterpret_cast<WINDOW>(made)));
    xvt_vobj_destroy(reinterpret_cast<WINDOW>(made));
}

TEST_F(Invoke, TheInterpretersHookTakesTheSameAnswer) {
    Script(160, Open<160>);
    // The hook gives the opener's 7 for a known id and 0 for an unknown one, just as invoke does.
    EXPECT_EQ(invoke_hook(160, nullptr), 7);
    EXPECT_EQ(invoke_hook(172, nullptr), 0);
}

}  // namespace
