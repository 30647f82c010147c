// The register windows' fixture: the register model of the demo's CPU with
// our simulator behind it, the recording fake of the interpreter, register
// sets stored as settings and register windows opened as invoke opens them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cpu/cpu.h"
#include "cpu/reg.h"
#include "exec/process.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/invoke.h"
#include "gui/shell/winadm.h"
#include "gui/testing/fake_interp.h"
#include "gui/windows/regwin.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/session.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "target/target.h"
#include "tests/testing/demo.h"
#include "value/se.h"

#ifdef SIM_LIBRARY

// The register model of the demo's CPU and our simulator behind it.
class RegWin : public ::testing::Test {
  public:
    fake_interp::Scope fake;
    GuiUp gui;
    bool opened = false;
    std::vector<WINDOW> wins;

    void SetUp() override {
        xvt_test_reset(false);
        DeleteAllRes();
        gui.Enter();
        if (!getenv("QPK_BUILD_DIR"))
            setenv("QPK_BUILD_DIR", DemoBuildDir().c_str(), 1);
        SetRes("qpkstartup_etc_dir", DemoBuildDir().c_str());
        SetRes("cpu_type", "56301");
        // The basic types first: the register entries take theirs from them.
        InitSe();
        InitCpuReg();
        load_target_dependent_stuff(TDP56K_MODULE);
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
        ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr), DI_OK);
        opened = true;
        // Which registers the instrument offers, as the session's start asks.
        GdiInitRegisterMap();
    }
    void TearDown() override {
        for (WINDOW w : wins)
            if (xvt_win_is_valid(w))
                xvt_vobj_destroy(w);
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        if (opened) {
            gdi_DiGdiClose(0);
            _digdi_dllclose();
        }
        ClearProcesses();
        unload_target_dependent_stuff();
        FreeCpuReg();
        gui.Leave();
        xvt_test_reset(false);
        DeleteAllRes();
    }
    // Stores the set's list (the values as given, no end mark added).
    static void StoreSet(const char *set, const std::vector<int> &list) {
        for (size_t i = 0; i < list.size(); i++)
            SetIntRes(("rwe_" + std::string(set) + std::to_string(i)).c_str(), list[i]);
    }
    WINDOW Open(const char *set = "") {
        WINDOW w = reinterpret_cast<WINDOW>(invoke(REGWIN_RID, nullptr));
        EXPECT_NE(w, nullptr);
        wins.push_back(w);
        send_user_event2xvt_window(w, REGWIN_REBUILD, const_cast<char *>(set));
        return w;
    }
    static RegWinData *D(WINDOW w) { return reinterpret_cast<RegWinData *>(xvt_vobj_get_data(w)); }
    // The entries in display order.
    static std::vector<RegWinEntry *> Entries(WINDOW w) {
        std::vector<RegWinEntry *> all;
        for (RegWinEntry *row = D(w)->entries; row; row = row->next)
            for (RegWinEntry *e = row; e; e = e->nextInRow)
                all.push_back(e);
        return all;
    }
    static std::string Name(int reg) { return EmTargetRegNameFSymtabRegName(vcpuTarget->rgReg[reg].name); }
    static void Put(int reg, uint32_t value) {
        RegValue r{};
        r.value = ValFUInt32(value);
        r.ucSize = static_cast<uint8_t>(GetRegisterWidth(reg));
        ASSERT_EQ(PutReg(reg, r), 1);
    }
    static int Reg(const char *name) {
        int i = RegTabIdxFRegName(name);
        EXPECT_NE(i, 0xFFFF) << name;
        return i;
    }
    static void Refresh(WINDOW w) { send_user_event2xvt_window(w, REGWIN_REFRESH, nullptr); }
    void Send(WINDOW w, EVENT ev) { xvt_win_dispatch_event(w, &ev); }
    EVENT Mouse(const RCT &r, int button) {
        EVENT ev{};
        ev.type = E_MOUSE_DOWN;
        ev.v.mouse.button = button;
        ev.v.mouse.where.h = static_cast<short>(r.left + 1);
        ev.v.mouse.where.v = static_cast<short>(r.top + 1);
        return ev;
    }
    std::vector<std::string> &Lines() { return fake.interp.lines; }
};


#endif
