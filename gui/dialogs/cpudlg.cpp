// The CPU choice of a multi-CPU instrument: the CPUs the instrument reports
// are listed, and the chosen one becomes the current CPU through a queued
// command, so that the switch runs and is recorded like a typed command.
// While a run is being waited for, the instrument is switched at once and
// only the refresh waits in the queue.
#include <cstdio>
#include <new>
#include <string>

#include "cmd/cmdqueue.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/openers.h"
#include "instrument/gdi.h"
#include "instrument/run.h"
#include "instrument/services.h"
#include "target/di.h"

namespace {

int ReadFeatures(DiFeaturesT *features) { return gdi_DiGdiGetFeatures(features) == DI_OK; }
int QueueLine(const char *text) {
    return cmd_queue_append_entry(text, [](int, void *) {}, [](int, void *) {}, nullptr);
}
int QueueRefresh(const char *text) { return cmd_queue_append_entry(text, nullptr, nullptr, nullptr); }

CpuDlgServices vServices = {ReadFeatures, GdiCurrentCpuNumber, GdiSelectCpu, inside_EventsZRN_in_GdiTargetWait,
                            QueueLine, QueueRefresh};

struct CpuDlgData {
    SLIST cpus;
    WINDOW parent;
};

enum { kOk = 1, kCancel = 2, kHelp = 3, kList = 5 };

// Set while the dialog is created: its E_CREATE took the data over.
bool *vCreating = nullptr;

// The instrument's CPUs by number; an instrument with one CPU offers no
// choice. The record carries only their count, so each is named by its number.
SLIST BuildCpuList(void) {
    DiFeaturesT features{};
    if (!vServices.read_features(&features))
        return nullptr;
    SLIST list = xvt_slist_create();
    if (!list)
        return nullptr;
    if (features.dnNrCpus > 1)
        for (DiUInt32T i = 0; i < features.dnNrCpus; i++) {
            char name[32];
            std::snprintf(name, sizeof name, "CPU %u", (unsigned)i);
            xvt_slist_add_at_elt(list, nullptr, name, (long)i);
        }
    return list;
}

void Choose(WINDOW dlg, CpuDlgData *data) {
    WINDOW list = dlg_ctl(dlg, kList);
    int row = list ? xvt_list_get_sel_index(list) : -1;
    if (!data || !data->cpus || row < 0)
        return;
    char chosen[256] = "";
    if (!xvt_list_get_elt(list, row, chosen, sizeof chosen))
        return;
    long p = -1, i = 0;
    for (SLIST_ELT e = xvt_slist_get_first(data->cpus); e; e = xvt_slist_get_next(data->cpus, e), i++)
        if (std::string(xvt_slist_get(data->cpus, e, nullptr)) == chosen) {
            p = i;
            break;
        }
    if (p < 0)
        return;
    if (vServices.inside_target_wait()) {
        vServices.select_cpu((uint32_t)p);
        vServices.queue_refresh("ec");
    } else {
        char line[32];
        std::snprintf(line, sizeof line, "%ld ec", p);
        vServices.queue(line);
    }
}

}  // namespace

CpuDlgServices cpudlg_set_services(const CpuDlgServices &services) {
    CpuDlgServices old = vServices;
    vServices = services;
    return old;
}

long D_CPU_SELECT_eh(WINDOW dlg, EVENT *ev) {
    auto *data = reinterpret_cast<CpuDlgData *>(xvt_vobj_get_data(dlg));
    switch (ev->type) {
    case E_CREATE: {
        if (vCreating)
            *vCreating = true;
        WINDOW list = dlg_ctl(dlg, kList);
        if (!list)
            break;
        xvt_list_clear(list);
        int n = data && data->cpus ? xvt_slist_count(data->cpus) : 0;
        xvt_vobj_set_enabled(list, n > 0);
        if (n > 0) {
            for (SLIST_ELT e = xvt_slist_get_first(data->cpus); e; e = xvt_slist_get_next(data->cpus, e))
                xvt_list_add(list, -1, xvt_slist_get(data->cpus, e, nullptr));
            xvt_list_set_sel(list, (int)vServices.current_cpu(), true);
        }
        break;
    }
    case E_DESTROY:
        if (data) {
            if (data->cpus)
                xvt_slist_destroy(data->cpus);
            delete data;
            xvt_vobj_set_data(dlg, 0);
        }
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        switch (ev->v.ctl.id) {
        case kOk:
            Choose(dlg, data);
            xvt_vobj_destroy(dlg);
            break;
        case kCancel:
            xvt_vobj_destroy(dlg);
            break;
        case kHelp:
            qpk_help(173);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

WINDOW cpudlg_create(WINDOW parent, WIN_DEF *def) {
    if (!def)
        return nullptr;
    SLIST cpus = BuildCpuList();
    if (!cpus)
        return nullptr;
    auto *data = new (std::nothrow) CpuDlgData{cpus, parent};
    if (!data) {
        xvt_slist_destroy(cpus);
        return nullptr;
    }
    if (parent)
        PositionDlg(parent, def);
    // The dialog's data goes at its E_DESTROY, also when the creation fails
    // after E_CREATE; only a creation that never started leaves it here.
    bool created = false;
    vCreating = &created;
    WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, D_CPU_SELECT_eh, reinterpret_cast<long>(data));
    vCreating = nullptr;
    if (!created) {
        xvt_slist_destroy(cpus);
        delete data;
    }
    return dlg;
}

long invoke_dlg172(void *parent) {
    WIN_DEF *def = xvt_res_get_dlg_def(173);
    if (!def)
        return 0;
    WINDOW dlg = cpudlg_create(static_cast<WINDOW>(parent), def);
    xvt_res_free_win_def(def);
    return reinterpret_cast<long>(dlg);
}
