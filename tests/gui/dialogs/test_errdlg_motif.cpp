// The start-up error and retry dialogs on the recording back end, their
// definitions read from the program's resource file (which needs the tests'
// Xvfb), run modally with scripted presses and answers: retries until the
// operation succeeds, the exit question, and the window frame's close.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/dialogs/errdlg.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/ground.h"

namespace {

class ErrDlg : public ::testing::Test {
  protected:
    GuiUp gui;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(true);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        gui.Enter();
        notify_set_visible(1);
    }
    void TearDown() override {
        gui.Leave();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
    static int Count(const std::vector<std::string> &lines, const std::string &part) {
        int n = 0;
        for (const std::string &l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
};

struct Retrying {
    int calls = 0, failures = 0;
    bool enabledSeen = false;  // a call found the retry button enabled
} vRetry;

const char *FailTwice() {
    vRetry.calls++;
    WINDOW dlg = xvt_test_find_window("Retry");
    vRetry.enabledSeen = vRetry.enabledSeen || dlg_enabled(dlg, 1);
    static std::string text;
    if (vRetry.calls > vRetry.failures)
        return nullptr;
    text = "failure " + std::to_string(vRetry.calls);
    return text.c_str();
}

TEST_F(ErrDlg, ARetryFailingTwiceKeepsTheDialogWithTheLatestTextUntilTheThird) {
    vRetry = Retrying{};
    vRetry.failures = 2;
    RetryRequest request{"first error", FailTwice};
    for (int i = 0; i < 4; i++)  // one press more than needed: never reached
        xvt_test_script_dialog(160, 1);
    xvt_test_log_take();
    EXPECT_NE(retry_dialog_run(&request), 0);
    std::vector<std::string> log = xvt_test_log_take();
    EXPECT_EQ(vRetry.calls, 3);
    EXPECT_EQ(Count(log, "script 160 press 1"), 3);
    EXPECT_EQ(Count(log, "\"failure 1\""), 1);
    EXPECT_EQ(Count(log, "\"failure 2\""), 1);
    EXPECT_FALSE(vRetry.enabledSeen) << "the retry button was enabled while the retry ran";
}

TEST_F(ErrDlg, ExitAsksAndNoKeepsEitherDialogOpen) {
    // The question's default is No, its first button.
    constexpr int kNo = 0, kYes = 1;
    // 159: Exit, No, then Continue: the start is tried again.
    static char text[] = "Start-up failed";
    xvt_test_script_ask(kNo);
    xvt_test_script_dialog(159, 2);
    xvt_test_script_dialog(159, 1);
    EXPECT_NE(invoke_dlg159(text), 0);
    std::vector<std::string> boxes = xvt_test_boxes_take();
    EXPECT_EQ(Count(boxes, "Are you sure you want to exit Quorvex?"), 1);
    // Exit, Yes: nothing is returned.
    xvt_test_script_ask(kYes);
    xvt_test_script_dialog(159, 2);
    EXPECT_EQ(invoke_dlg159(text), 0);
    xvt_test_boxes_take();
    // 160 without a retry function: Exit, No, then its OK.
    RunErrorDlgData data{"Run failed", 3};
    xvt_test_script_ask(kNo);
    xvt_test_script_dialog(160, 2);
    xvt_test_script_dialog(160, 1);
    xvt_test_log_take();
    EXPECT_NE(invoke_dlg160(&data), 0);
    std::vector<std::string> log = xvt_test_log_take();
    EXPECT_EQ(Count(log, "\"Run failed\""), 1);
    EXPECT_EQ(Count(log, "\"OK\""), 1) << "button 1 is titled OK without a retry function";
    EXPECT_EQ(Count(xvt_test_boxes_take(), "Are you sure you want to exit Quorvex?"), 1);
}

TEST_F(ErrDlg, TheFrameCloseContinuesTheStartUpErrorAndIsIgnoredByRetry) {
    for (long rid : {159L, 160L}) {
        WIN_DEF *def = xvt_res_get_dlg_def(rid);
        ASSERT_NE(def, nullptr);
        def[0].wtype = W_MODELESS;
        static char text[] = "message";
        RetryRequest request{"message", nullptr};
        long data = rid == 159 ? reinterpret_cast<long>(text) : reinterpret_cast<long>(&request);
        EVENT_HANDLER eh = rid == 159 ? D_INITERROR_eh : D_RETRY_eh;
        WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, eh, data);
        xvt_res_free_win_def(def);
        ASSERT_NE(dlg, nullptr);
        const char *title = rid == 159 ? "Initialization Error" : "Retry";
        EVENT ev{};
        ev.type = E_CLOSE;
        eh(dlg, &ev);
        EXPECT_EQ(xvt_test_find_window(title) == dlg, rid == 160) << rid;
        for (int id : {6, 9}) {  // and unknown controls are reported
            if (xvt_test_find_window(title) != dlg)
                break;
            xvt_test_boxes_take();
            ev = EVENT{};
            ev.type = E_CONTROL;
            ev.v.ctl.id = id;
            eh(dlg, &ev);
            EXPECT_EQ(Count(xvt_test_boxes_take(), "Unrecognized control in \"D_RETRY\""), 1) << id;
        }
        if (xvt_test_find_window(title) == dlg)
            xvt_vobj_destroy(dlg);
    }
}

void ExitTheRetryDialog() {
    // The fatal box as text, where the death test reads it.
    ground_hooks.box = [](int, const char *t) { std::fprintf(stderr, "%s\n", t); };
    RunErrorDlgData data{"Run failed", 3};
    xvt_test_script_ask(1);  // Yes
    xvt_test_script_dialog(160, 2);
    invoke_dlg160(&data);
}

bool Failed(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

TEST_F(ErrDlg, ExitingTheRetryDialogEndsTheProgram) {
    EXPECT_EXIT(ExitTheRetryDialog(), Failed, "Exiting");
}

}  // namespace
