// The breakpoint dialog's tests without a display: a live admin of the real
// breakpoint library standing for the program's, the dialog's context on it
// (no widgets: the list and the buttons are read from the context), the
// recording fake of the interpreter, boxes and trace lines collected; the
// program's record is there (empty), so addresses evaluate as on a target: main and
// the labels L0 .. L49.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "exec/bp.h"
#include "gui/dialogs/bpdlg.h"
#include "gui/shell/gui_up.h"
#include "gui/shell/notify.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt_test.h"
#include "support/ground.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols_testing.h"
#include "testing/symbuild.h"

namespace bpdlg_testing {

using Lines = std::vector<std::string>;

inline std::string vTrace;
inline void Trace(int, const char *text) { vTrace += text ? text : ""; }

class BpDlg : public SymTest {
public:
    GuiUp gui;
    fake_interp::Scope fake;
    bp_admin_t *live = nullptr;
    BpDialogContext *ctx = nullptr;
    void (*savedPrint)(int, const char *) = nullptr;
    int savedWindows = 0;

    void SetUp() override {
        SymTest::SetUp();
        // A program: main, and labels L0 .. L49 one word apart.
        auto P = [](uint32_t off) { return AdrtFMemSpaceOffset(1, off); };
        SymBuild b;
        b.module("demo.c", P(0x100), P(0x400));
        b.function("main", P(0x100), P(0x110));
        b.end_function();
        for (int i = 0; i < 50; i++)
            b.label(("L" + std::to_string(i)).c_str(), P(0x200 + i), true);
        b.end_module();
        build(b);
        xvt_test_reset(false);
        gui.Enter();
        notify_set_visible(1);
        live = bp_admin_create();
        savedPrint = ground_hooks.print_window;
        ground_hooks.print_window = Trace;
        savedWindows = vfWindows;
        vfWindows = 1;
        vTrace.clear();
        DeleteRes("breakpoint_method");
        DeleteRes("use_hwbps_for_stepping");
        xvt_test_boxes_take();
    }
    void TearDown() override {
        bp_dialog_context_free(ctx);
        bp_admin_destroy(live);
        vfWindows = savedWindows;
        ground_hooks.print_window = savedPrint;
        DeleteRes("breakpoint_method");
        DeleteRes("use_hwbps_for_stepping");
        gui.Leave();
        xvt_test_reset(false);
        SymTest::TearDown();
    }

    bp_breakpoint_t *Live(const char *type, std::initializer_list<const char *> options = {}) {
        std::vector<const char *> o(options);
        return bp_admin_add_breakpoint(live, type, o.data(), static_cast<int>(o.size()));
    }
    bp_breakpoint_t *Work(const char *type, std::initializer_list<const char *> options = {}) {
        std::vector<const char *> o(options);
        return bp_admin_add_breakpoint(ctx->work, type, o.data(), static_cast<int>(o.size()));
    }
    bp_breakpoint_t *WorkBp(uint32_t number) { return bp_admin_get_breakpoint_by_number(ctx->work, number); }
    // The dialog opened on the live admin as it is now (M_CREATE without widgets).
    void Open(bp_breakpoint_t *bp = nullptr, const char *options = nullptr) {
        bp_dialog_context_free(ctx);
        ctx = bp_dialog_context_create(live, bp, options);
        ASSERT_NE(ctx, nullptr);
        rgui_event_t ev{};
        ev.type = M_CREATE;
        ev.context = ctx;
        bp_dialog_eh(nullptr, &ev);
    }
    void Control(int id, intptr_t item = 0) { bp_dialog_control(ctx, id, item); }
    std::string Opt(bp_breakpoint_t *bp, const char *name) {
        char *t = bp_breakpoint_get_option(bp, name);
        std::string s = t ? t : "";
        free(t);
        return s;
    }
    Lines Issued() { return fake.interp.lines; }
    // The line of the current breakpoint (-1 when none is on a line).
    int CurrentLine() {
        for (size_t i = 0; i < ctx->line_numbers.size(); i++)
            if (ctx->current && ctx->line_numbers[i] == ctx->current->number)
                return static_cast<int>(i);
        return -1;
    }
};

}  // namespace bpdlg_testing
