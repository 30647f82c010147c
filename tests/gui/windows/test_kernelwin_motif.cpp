// The kernel-object windows on Motif under the tests' Xvfb, from the
// program's resource file: each opens where its rectangle setting says, or
// where its resource puts it when the setting is missing, under its title.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <string>

#include "cmd/display/desktop.h"
#include "gui/shell/geometry.h"
#include "gui/shell/openers.h"
#include "gui/windows/kernelwin.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

namespace {

using xvfb_testing::Ms;

// Opens the window of each kernelwin_rows row twice, first without a saved rectangle and then with
// one stored as a setting, and compares the result with what the X server reports. Moves and
// mappings arrive as events some time after the call, so checks on them go through WaitFor. It
// runs the event loop in slices of 10 until the condition holds or the time is up, then asks once
// more, so a change in the last slice still counts.
template <class Pred> bool WaitFor(Pred pred, long ms = 3000) {
    long until = Ms() + ms;
    while (!pred() && Ms() < until)
        xvt_test_run_for(10);
    return pred();
}

typedef long (*Opener)(void *);
// Entry i must open the window of kernelwin_rows[i], since the test expects kernelwin_window(row)
// to be the handle returned. A larger KERNELWIN_COUNT without an opener added here leaves a null
// pointer that OpenShown would call.
const Opener kOpeners[KERNELWIN_COUNT] = {invoke_win100, invoke_win101, invoke_win102, invoke_win103, invoke_win104,
                                          invoke_win105, invoke_win106, invoke_win107, invoke_win108, invoke_win109,
                                          invoke_win110, invoke_win111, invoke_win112};

class KernelWinMotif : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        SetIntRes("desktop_fontsize", 10);
        SetScreenRctRes();
    }
    void TearDown() override {
        // A failed ASSERT leaves the test body early, so a window may still be open here and its
        // rectangle setting still stored.
        for (int row = 0; row < KERNELWIN_COUNT; row++) {
            if (WINDOW w = kernelwin_window(row))
                xvt_vobj_destroy(w);
            DeleteRes((std::string(kernelwin_rows[row].rect_setting) + ".rectangle").c_str());
        }
        xvt_test_run_for(10);
    }
    WINDOW OpenShown(int row) {
        // The openers return the window handle as a long; zero means no window, and then there is
        // nothing to wait for.
        WINDOW w = reinterpret_cast<WINDOW>(kOpeners[row](nullptr));
        if (w)
            WaitFor([&] { return xvt_test_x_is_mapped(w); });
        return w;
    }
};

TEST_F(KernelWinMotif, EachOpensAtItsSavedRectangleElseAtItsResources) {
    for (int row = 0; row < KERNELWIN_COUNT; row++) {
        const KernelWinRow &r = kernelwin_rows[row];
        SCOPED_TRACE(r.title);
        WIN_DEF *def = xvt_res_get_win_def(r.rid);
        ASSERT_NE(def, nullptr);
        // Copied by value, because the definition is freed on the next line while the rectangle is
        // needed further down.
        RCT resource = def->rct;
        xvt_res_free_win_def(def);

        WINDOW w = OpenShown(row);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(kernelwin_window(row), w);
        EXPECT_EQ(xvt_test_x_wm_title(w), r.title);
        RCT at{};
        EXPECT_TRUE(WaitFor([&] {
            GetWindowRct(w, &at);
            return at.left == resource.left && at.top == resource.top;
        })) << at.left << "," << at.top;
        RCT client{};
        xvt_vobj_get_client_rect(w, &client);
        EXPECT_EQ(client.right, resource.right - resource.left);
        EXPECT_EQ(client.bottom, resource.bottom - resource.top);
        xvt_vobj_destroy(w);
        xvt_test_run_for(10);

        RCT saved;
        // Each row gets its own place, so a window that read another row's setting would be
        // noticed: row 0 gives 200,150,620,410 and row 12 gives 284,210,704,470.
        xvt_rect_set(&saved, (short)(200 + 7 * row), (short)(150 + 5 * row), (short)(200 + 7 * row + 420),
                     (short)(150 + 5 * row + 260));
        SetRctRes(r.rect_setting, &saved);
        w = OpenShown(row);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(WaitFor([&] {
            GetWindowRct(w, &at);
            return at.left == saved.left && at.top == saved.top && at.right == saved.right &&
                   at.bottom == saved.bottom;
        })) << at.left << "," << at.top << "," << at.right << "," << at.bottom;
        xvt_vobj_destroy(w);
        xvt_test_run_for(10);
    }
}

}  // namespace
