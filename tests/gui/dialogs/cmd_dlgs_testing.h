// The command dialogs' test fixture: the tests' Xvfb for the resource file,
// a fresh recording back end, the recording fake of the interpreter, the
// GUI up (so that boxes show), the source window's opening noted among the issued lines, settings that the
// test names cleared before and after, and a dialog opened modeless from its
// definition so that the test can type and press between looks.
#pragma once

#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <string>
#include <vector>

#include "cmd/shell_hooks.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/history.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "support/util.h"

namespace cmd_dlgs_testing {

using Lines = std::vector<std::string>;

inline Lines *vLines;
inline XvtWindow *vShownFor;

// The window brought up for a window: noted among the issued lines.
inline void FakeDisplay(XvtWindow *win, int id) {
    vShownFor = win;
    vLines->push_back("<display " + std::to_string(id) + ">");
}

class DlgFixture : public ::testing::Test {
protected:
    explicit DlgFixture(std::vector<std::string> settings) : keys(std::move(settings)) {}
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        xvt_test_reset(false);
        xvt_res_register_base_name(QPK_UID_DIR "/qpk");
        gui.Enter();
        history_init_admin();
        for (const std::string &k : keys)
            DeleteRes(k.c_str());
        search_state_reset();
        vLines = &fake.interp.lines;
        vShownFor = nullptr;
        savedDisplay = shell_hooks.DisplayWindow;
        shell_hooks.DisplayWindow = FakeDisplay;
        savedCase = vcaseMod;
        opener = xvt_win_create(W_DOC, "Opener", nullptr, nullptr, 0);
        xvt_test_boxes_take();
    }
    void TearDown() override {
        shell_hooks.DisplayWindow = savedDisplay;
        vcaseMod = savedCase;
        for (const std::string &k : keys)
            DeleteRes(k.c_str());
        search_state_reset();
        gui.Leave();
        xvt_test_reset(false);
        xvt_res_register_base_name("qpk");
    }
public:
    void Open(int rid, EVENT_HANDLER eh, long data) {
        WIN_DEF *def = xvt_res_get_dlg_def(rid);
        ASSERT_NE(def, nullptr);
        def[0].wtype = W_MODELESS;
        handler = eh;
        dlg = xvt_dlg_create_def(def, EM_ALL, eh, data);
        xvt_res_free_win_def(def);
        ASSERT_NE(dlg, nullptr);
    }
    void Open(int rid, EVENT_HANDLER eh) { Open(rid, eh, reinterpret_cast<long>(opener)); }
    bool Alive() { return dlg && xvt_win_is_valid(dlg); }
    void Close() {
        if (Alive())
            xvt_vobj_destroy(dlg);
    }
    void Press(int id) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = id;
        ev.v.ctl.win = xvt_win_get_ctl(dlg, id);
        handler(dlg, &ev);
    }
    WINDOW Ctl(int id) { return xvt_win_get_ctl(dlg, id); }
    bool Checked(int id) { return Ctl(id) && xvt_ctl_is_checked(Ctl(id)); }
    bool Enabled(int id) { return Ctl(id) && xvt_vobj_is_enabled(Ctl(id)); }
    std::string Text(int id) {
        char buf[4096] = "";
        return Ctl(id) && xvt_vobj_get_title(Ctl(id), buf, sizeof buf) ? buf : "<none>";
    }
    std::string Title() {
        char buf[256] = "";
        return xvt_vobj_get_title(dlg, buf, sizeof buf) ? buf : "<none>";
    }
    // Controls and text-edit panes alike.
    void Type(int id, const std::string &t) { cmd_dlgs::SetText(dlg, id, t); }
    std::string Pane(int id) {
        std::string t;
        return cmd_dlgs::ReadText(dlg, id, &t) ? t : "<none>";
    }
    std::string Res(const char *name) {
        const char *r = GetRes(name);
        return r ? r : "";
    }
    std::vector<std::string> keys;
    GuiUp gui;
    fake_interp::Scope fake;
    void (*savedDisplay)(XvtWindow *, int) = nullptr;
    unsigned char savedCase = 0;
    WINDOW opener = nullptr;
    WINDOW dlg = nullptr;
    EVENT_HANDLER handler = nullptr;
};

}  // namespace cmd_dlgs_testing
