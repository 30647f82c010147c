// The buffer sizes dialog, which stores the texts that size the debugger's
// tables and histories exactly as typed (each table reads and bounds its
// own setting when it is built), and the about box, which names the
// product and its version and leads to the load statistics and the target
// identification.
#include <cstdio>
#include <cstring>

#include "cpu/glue.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/app.h"
#include "gui/shell/help.h"
#include "gui/shell/invoke.h"
#include "gui/shell/openers.h"
#include "instrument/session.h"
#include "record/process.h"
#include "support/res.h"
#include "support/version.h"

namespace {

struct SizeField {
    int id;
    const char *setting;
};
constexpr SizeField kSizeFields[] = {
    {5, "init_assert_max"},   {7, "init_special_max"},  {9, "init_ctrace_max"},    {12, "init_history_max"},
    {14, "init_command_max"}, {16, "init_emul_max"},    {18, "init_trace_out_max"},
};
// The longest text a size field hands to its setting.
constexpr std::size_t kSizeTextMax = 255;

bool IsSizeField(int id) {
    for (const SizeField &f : kSizeFields)
        if (f.id == id)
            return true;
    return false;
}

void BufferSetupControl(WINDOW dlg, int id) {
    switch (id) {
    case 1:
        for (const SizeField &f : kSizeFields)
            SetRes(f.setting, dlg_text(dlg, f.id).substr(0, kSizeTextMax).c_str());
        xvt_vobj_destroy(dlg);
        break;
    case 2:
        xvt_vobj_destroy(dlg);
        break;
    case 3:
        qpk_help(147);
        break;
    case 10:
    case 19:
        break;
    default:
        if (!IsSizeField(id))
            dlg_unrecognized_control("D_BUFFER_SETUP", DLG_ROUTE_POST_ERROR);
        break;
    }
}

enum { kAboutOk = 1, kAboutHelp = 3, kAboutVersion = 6, kAboutName = 10, kAboutLoadStats = 11, kAboutTarget = 12 };

void AboutControl(WINDOW dlg, int id) {
    switch (id) {
    case kAboutOk:
        xvt_vobj_destroy(dlg);
        break;
    case kAboutHelp:
        qpk_help(148);
        break;
    case kAboutLoadStats:
        invoke_dlg152(dlg, 0);
        break;
    case kAboutTarget:
        invoke(153, dlg);
        break;
    default:
        dlg_unrecognized_control("D_VL_ABOUT", DLG_ROUTE_POST_ERROR);
        break;
    }
}

}  // namespace

long D_BUFFER_SETUP_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        for (const SizeField &f : kSizeFields) {
            const char *text = GetRes(f.setting);
            dlg_set_text(dlg, f.id, text ? text : "");
        }
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        BufferSetupControl(dlg, ev->v.ctl.id);
        break;
    default:
        break;
    }
    return 0;
}

long D_VL_ABOUT_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE: {
        dlg_enable(dlg, kAboutTarget, fCanDoGdiCallsNow() != 0);
        dlg_enable(dlg, kAboutLoadStats, ProcessAdminInitReady() != 0);
        const char *ab = nullptr;
        EmApplName(nullptr, nullptr, nullptr, &ab);
        // A target module that names nothing answers "unknown": the box
        // then names the application as its windows do.
        if (!ab || !*ab || std::strcmp(ab, "unknown") == 0)
            ab = xvt_config.appl_name;
        dlg_set_text(dlg, kAboutName, ab ? ab : "");
        char line[64];
        std::snprintf(line, sizeof line, "%.9s rev. %.9s", sw_version, sw_revision);
        dlg_set_text(dlg, kAboutVersion, line);
        break;
    }
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        AboutControl(dlg, ev->v.ctl.id);
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg147(void *parent) {
    return reinterpret_cast<long>(dlg_open(147, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, D_BUFFER_SETUP_eh, 0));
}

long invoke_dlg148(void *parent) {
    return reinterpret_cast<long>(dlg_open(148, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, D_VL_ABOUT_eh, 0));
}
