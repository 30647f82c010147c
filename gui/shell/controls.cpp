// The enabled and checked states of the menu items and toolbar buttons: what
// the debugger can do at the moment (the core ready, a program loaded, the
// interpreter idle, what the instrument offers) applied to every menu bar and
// toolbar. UpdateControls runs after every command, so a refresh of the same
// window with nothing changed stops after a few comparisons.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/defaults.h"
#include "cpu/glue.h"
#include "exec/cover.h"
#include "exec/fss.h"
#include "exec/profile.h"
#include "gui/datawin/datawin.h"
#include "gui/shell/app.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"
#include "instrument/bgmode.h"
#include "instrument/services.h"
#include "instrument/session.h"
#include "platform/xvt/xvt_toolbar.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvtcm.h"
#include "record/process.h"
#include "rtos/ks.h"
#include "support/res.h"

namespace {

// What the states are computed from, once per refresh.
struct State {
    // Every flag here except idle and fss already includes ready, so code that tests loaded,
    // cursor or cov need not test the core again.
    bool ready, idle, loaded, cursor, bg, cov, prof, funprof, fss;
    // A bit mask: the values 4, 2 and 1 are tested one by one for separate menu items, and 0 means
    // no trace at all.
    int trace;
};

// The refresh cache: the window last refreshed and what it saw.
struct Cache {
    WINDOW win;
    // False until the first refresh, as static storage starts at zero; until then the other fields
    // are not believed.
    bool valid, loaded, blocked, cursor, playback;
} vCache;

bool CoreReady() { return vfGdiKdiSymTabOk != 0; }

// Null while the core is not ready or v is null, so callers test the pointer before reading a
// feature.
const DiFeaturesT *Features() { return CoreReady() && v ? &v->features : nullptr; }

// The order matters: ready and idle are set first because later fields are built from them, and
// the && chains keep the core's queries from being called before it is ready.
State Compute() {
    State s{};
    s.ready = CoreReady();
    // Two causes block: a running interpreter, or a command window that does not take commands
    // yet. RefreshControlsWhenUnblocked tests the same pair, so the two must stay alike.
    bool blocked = CmdInterpreterBusy() || !CmdWinReady();
    s.idle = !blocked;
    s.loaded = s.ready && v && application_is_loaded(v);
    s.cursor = s.ready && SrcwinCursorVisible();
    s.bg = s.idle && s.ready && GdiBackgrModeAvailable();
    s.trace = s.ready ? GdiTraceAvailable() : 0;
    s.cov = s.ready && CoverageAvailable();
    s.prof = s.ready && ProfilingAvailable();
    const DiFeaturesT *f = Features();
    s.funprof = f && f->fProfiling;
    s.fss = IsVioFssSupported();
    return s;
}

// When a menu item is enabled (E) or checked (C).
enum Cond : uint8_t {
    // C_NONE and C_NEVER both evaluate to false, but C_NONE in a row's check column also means
    // that the check mark is left alone. The last three values are used for check marks.
    C_NONE, C_NEVER, C_ALWAYS, C_IDLE, C_READY_IDLE, C_COMM_SETUP, C_EDIT_SOURCE, C_IDLE_CURSOR,
    C_JUMP_CURSOR, C_PROC, C_COV, C_PROF, C_BG, C_CUSTOM_TRACE, C_FSS, C_COV_READY, C_PROF_READY,
    C_FUNPROF, C_STATE_SETS, C_DATA_WINDOW, C_TRANS, C_READY, C_BGMODE, C_TRACE, C_CPUS,
    C_TRACE4, C_TRACE2, C_TRACE1, C_AUTOLOCALS, C_NO_AUTOLOCALS, C_BG_TRACE,
    C_COV_ON, C_PROF_ON, C_TRACE_ON
};

struct Row {
    // A zero ends the list early; a row with all nine places filled has no zero and ends with the
    // array. A tenth id needs a larger array or a second row.
    int16_t ids[9];
    Cond enable, check;
};

// The menu items in the order they are set.
const Row kRows[] = {
    {{1161, 1162}, C_IDLE, C_NONE},
    {{1164}, C_READY_IDLE, C_NONE},
    {{1168}, C_COMM_SETUP, C_NONE},
    {{1011}, C_EDIT_SOURCE, C_NONE},
    {{32026}, C_NEVER, C_NONE},
    {{32027, 32028, 32029}, C_ALWAYS, C_NONE},
    {{1184, 1185, 1186, 1183, 1189}, C_READY_IDLE, C_NONE},
    {{1192, 1365, 1193}, C_IDLE, C_NONE},
    {{1195}, C_IDLE_CURSOR, C_NONE},
    {{1201}, C_JUMP_CURSOR, C_NONE},
    {{1196}, C_READY_IDLE, C_NONE},
    {{1197, 1198, 1199, 1206}, C_IDLE, C_NONE},
    {{1207}, C_PROC, C_NONE},
    {{1282}, C_COV, C_COV_ON},
    {{1285}, C_PROF, C_PROF_ON},
    {{1297, 1361, 1362, 1363}, C_BG, C_NONE},
    {{1210}, C_IDLE, C_NONE},
    {{1253, 1005}, C_IDLE_CURSOR, C_NONE},
    {{1257, 1258}, C_READY_IDLE, C_NONE},
    {{1211, 1213, 1294, 1218, 1194, 1008, 1251}, C_IDLE, C_NONE},
    {{1001}, C_CUSTOM_TRACE, C_NONE},
    {{1003}, C_FSS, C_NONE},
    {{1283, 1284}, C_COV_READY, C_NONE},
    {{1287}, C_PROF_READY, C_NONE},
    {{1288, 1289}, C_FUNPROF, C_NONE},
    {{1296}, C_STATE_SETS, C_NONE},
    {{1261, 1262}, C_IDLE, C_NONE},
    {{1264, 1265, 1266, 1268, 1269, 1270, 1272, 1273, 1274}, C_DATA_WINDOW, C_NONE},
    {{1278, 1279, 1280, 1281, 1215, 1204, 1217}, C_IDLE, C_NONE},
    {{1205}, C_TRANS, C_NONE},
    {{1004, 1002}, C_READY, C_NONE},
    {{1094}, C_IDLE, C_NONE},
    {{1073}, C_TRANS, C_NONE},
    {{1228, 1231}, C_IDLE, C_NONE},
    {{1291}, C_BGMODE, C_NONE},
    {{1290}, C_TRACE, C_TRACE_ON},
    {{1292}, C_CPUS, C_NONE},
    {{1246}, C_TRANS, C_NONE},
    {{1006}, C_TRACE4, C_NONE},
    {{1007}, C_TRACE2, C_NONE},
    {{1009}, C_TRACE1, C_NONE},
    {{1247, 1248}, C_READY_IDLE, C_NONE},
    {{1249, 1241, 1293, 1263}, C_IDLE, C_NONE},
    {{1275}, C_AUTOLOCALS, C_NONE},
    {{1276, 1277}, C_NO_AUTOLOCALS, C_NONE},
    {{1225}, C_IDLE, C_NONE},
    {{1250}, C_FSS, C_NONE},
    {{1364, 1353, 1354, 1355, 1356, 1357}, C_BG, C_NONE},
    {{1358}, C_BG_TRACE, C_NONE},
    {{1359, 1360}, C_BG, C_NONE},
};

// Evaluates one condition. It mixes the snapshot in s with live queries such as ProcAvailable,
// which stand behind the snapshot's flags so that they run only when those hold.
bool Holds(Cond c, const State &s) {
    // As loaded includes ready, ri means that the core is ready, a program is loaded and commands
    // are accepted.
    const bool ri = s.idle && s.loaded;
    const DiFeaturesT *f = Features();
    switch (c) {
    case C_NONE:
    case C_NEVER: return false;
    case C_ALWAYS: return true;
    case C_IDLE: return s.idle;
    case C_READY_IDLE: return ri;
    case C_COMM_SETUP: return s.ready && EmCommSetupRequired() && s.idle;
    case C_EDIT_SOURCE: return s.ready && ExecEditSourceOk();
    case C_IDLE_CURSOR: return s.idle && s.cursor;
    case C_JUMP_CURSOR: return s.idle && s.cursor && !active_HLL_SrcWindow();
    case C_PROC: return ri && ProcAvailable();
    case C_COV: return s.cov && s.idle;
    case C_PROF: return s.prof && s.idle;
    case C_BG: return s.bg;
    case C_CUSTOM_TRACE: return s.idle && s.ready && EmCustomTraceAvailable();
    case C_FSS: return s.fss && s.idle;
    case C_COV_READY: return s.cov && ri;
    case C_PROF_READY: return s.prof && ri;
    case C_FUNPROF: return s.funprof && ri;
    case C_STATE_SETS: return f && f->fInstrumentMenu;
    case C_DATA_WINDOW: return ri && SHOWWIN != nullptr;
    case C_TRANS: return s.idle && s.ready && TransOK();
    case C_READY: return s.idle && s.ready;
    case C_BGMODE: return s.idle && GdiBackgrModeAvailable();
    case C_TRACE: return s.trace != 0 && s.idle;
    case C_CPUS: return f && f->dnNrCpus > 1;
    // With trace 6 (4 + 2) and an idle interpreter, item 1007 is enabled and 1009 is not; 1006 is
    // enabled only if a program is loaded too.
    case C_TRACE4: return ri && (s.trace & 4);
    case C_TRACE2: return s.idle && (s.trace & 2);
    case C_TRACE1: return s.idle && (s.trace & 1);
    case C_AUTOLOCALS: return ShowAutoLocals && ri;
    case C_NO_AUTOLOCALS: return !ShowAutoLocals && ri;
    case C_BG_TRACE: return s.bg && s.trace != 0;
    case C_COV_ON: return s.cov && GetBoolRes("coverage_is_on");
    case C_PROF_ON: return s.prof && GetBoolRes("profiling_is_on");
    case C_TRACE_ON: return s.trace != 0 && GetBoolRes("trace_is_on");
    }
    // Reached only by a value without a case; a new condition that is not handled above leaves its
    // items disabled.
    return false;
}

// A menu bar's tree, edited in place and shown once when an item
// changed: the toolkit rebuilds a whole menu bar for every change it gets.
// The items are found through an index by tag, made once, since a refresh
// sets some 150 tags in a tree of hundreds of items.
struct BarEdit {
    WINDOW win;
    MENU_ITEM *tree;
    int changed = 0;
    // The pointers lead into tree itself, so the tree's arrays must stay in place for as long as
    // the edit lives.
    std::vector<std::pair<short, MENU_ITEM *>> byTag;  // every item of the tree, sorted by tag
    explicit BarEdit(WINDOW w) : win(w), tree(xvt_menu_tree_for_flags(w)) {
        // A null tree is allowed: Collect stops at once and the index stays empty.
        Collect(tree);
        // Set's binary search relies on this order; the stable sort also keeps items that share a
        // tag in tree order.
        std::stable_sort(byTag.begin(), byTag.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
    }
    // The toolkit is told once, when the edit goes out of scope, and only if some flag really
    // differs.
    ~BarEdit() {
        if (tree && changed)
            xvt_menu_tree_flags_changed(win);
    }
    void Collect(MENU_ITEM *t) {
        // An item with tag 0 ends each level's array; submenus are reached through child, which
        // may be null.
        for (MENU_ITEM *it = t; it && it->tag; it++) {
            byTag.emplace_back(it->tag, it);
            Collect(it->child);
        }
    }
    // As MenuTreeSetFlag: the bits on or off in every item of the tag.
    void Set(short tag, unsigned short bits, bool on) {
        auto at = std::lower_bound(byTag.begin(), byTag.end(), tag,
                                   [](const auto &e, short t) { return e.first < t; });
        // A tag may occur more than once in a bar, so the whole run of equal tags is set; an
        // unknown tag changes nothing.
        for (; at != byTag.end() && at->first == tag; ++at) {
            MENU_ITEM *it = at->second;
            unsigned short flags = on ? (it->flags | bits) : (it->flags & ~bits);
            // Only a real difference counts, so a refresh that finds the flags as they should be
            // causes no rebuild of the bar.
            changed |= flags != it->flags;
            it->flags = flags;
        }
    }
    void Enable(short tag, bool on) { Set(tag, MF_ENABLED, on); }
    // The item is made checkable first, since a check mark is meant for such items; after the
    // first refresh this step changes nothing.
    void Check(short tag, bool on) {
        Set(tag, MF_CHECKABLE, true);
        Set(tag, MF_CHECKED, on);
    }
};

void UpdateMenuBarItems(WINDOW bar, const State &s) {
    {
        // The inner block ends the edit, and so shows the menu bar, before the toolbar and the
        // command window's controls are updated below.
        BarEdit edit(bar);
        // A window without a menu tree leaves the whole function here, so the steps after the
        // block are skipped as well.
        if (!edit.tree)
            return;
        for (const Row &row : kRows) {
            // Both conditions are computed once per row and then applied to each of its ids.
            bool e = Holds(row.enable, s);
            bool c = row.check != C_NONE && Holds(row.check, s);
            for (int16_t id : row.ids) {
                if (!id)
                    break;
                edit.Enable(id, e);
                if (row.check != C_NONE)
                    edit.Check(id, c);
            }
            // The step type's pair is set right after the row of 1285. Exactly one of the two is
            // checked: 1255 for StepType 1, 1256 for any other value. setMenuStepType keeps the
            // same rule.
            if (row.ids[0] == 1285) {
                edit.Check(1256, StepType != 1);
                edit.Check(1255, StepType == 1);
            }
        }
        // This edits the same tree without going through Set, so its answer has to be merged into
        // changed, or the destructor might not show the result.
        edit.changed |= UpdateMenuTreeItems(edit.tree, !s.idle);
        edit.Check(3050, task_toolbar_visible != 0);
        // These settings say "hidden", so the check mark is their negation: a toolbar whose
        // setting is off gets a mark.
        edit.Check(3055, !GetBoolRes("source_toolbar_hidden"));
        edit.Check(3053, !GetBoolRes("data_toolbar_hidden"));
        edit.Check(3054, !GetBoolRes("mem_toolbar_hidden"));
        edit.Check(3056, !GetBoolRes("stack_toolbar_hidden"));
        edit.Check(3051, task_statbar_visible != 0);
    }
    UpdateSrcToolbar(bar);
    WINDOW cmdwin = XvtWinHandleFAbstractWinId(AWI_COMMAND);
    if (cmdwin && bar == cmdwin) {
        if (WINDOW ctl = xvtcm_get_ctl_window(cmdwin, 6))
            xvt_vobj_set_enabled(ctl, s.idle);
        // Unlike its neighbours, control 5 stays enabled with a busy interpreter as long as the
        // background mode is active.
        if (WINDOW ctl = xvtcm_get_ctl_window(cmdwin, 5))
            xvt_vobj_set_enabled(ctl, bgmode_qpk_in_background_mode() || s.idle);
        if (WINDOW ctl = xvtcm_get_ctl_window(cmdwin, 3))
            xvt_vobj_set_enabled(ctl, s.idle && !CmdWinPlaybackRuns());
    }
}

}  // namespace

// Answers for a toolbar button what Holds answers for a menu item, but without the idle test: a
// running command does not disable buttons here; IgnoreButtonCommand deals with that. Ids not
// listed are available once the core is ready.
int ButtonIsAvailable(int id) {
    if (!CoreReady())
        return 0;
    auto loaded = [] { return v && application_is_loaded(v); };
    if (id == 305 || id == 375)
        return SrcwinCursorVisible();
    if (id == 310)
        return ProcAvailable();
    if (id == 314 || (id >= 317 && id <= 324) || id == 344 || id == 345 || id == 373 ||
        id == 376 || id == 383 || id == 384)
        return loaded();
    if (id == 315 || id == 316)
        return 0;
    if (id == 338 || id == 366)
        return TransOK();
    if (id == 339 || id == 368)
        return EmCommSetupRequired();
    if (id == 347)
        return loaded() && (GdiTraceAvailable() & 4);
    if (id == 348)
        return (GdiTraceAvailable() & 2) != 0;
    if (id == 349)
        return (GdiTraceAvailable() & 1) != 0;
    // The kernel displays are not numbered in button order: 353 to 358 give 0 to 5, 359 gives 7,
    // 360 gives 8, 361 gives 6, and 362 to 365 give 9 to 12.
    if (id >= 353 && id <= 358)
        return ksfFKernelDisplay(id - 353);
    if (id == 359)
        return ksfFKernelDisplay(7);
    if (id == 360)
        return ksfFKernelDisplay(8);
    if (id == 361)
        return ksfFKernelDisplay(6);
    if (id >= 362 && id <= 365)
        return ksfFKernelDisplay(id - 362 + 9);
    if (id == 369)
        return ExecEditSourceOk();
    if (id == 374)
        return EmCustomTraceAvailable();
    if (id >= 377 && id <= 382)
        return XvtWinHandleFAbstractWinId(AWI_DATA) != nullptr;
    if (id == 393)
        return GdiBackgrModeAvailable();
    return 1;
}

// Non-zero for buttons that have to wait for the interpreter: all ids from 302 to 402 except the
// ones listed. Before the core is ready none of them does.
int ButtonIsProcessingDepended(int id) {
    if (!CoreReady() || id < 302 || id > 402)
        return 0;
    switch (id) {
    case 310: case 315: case 316: case 331: case 333: case 334:
    case 341: case 342: case 343: case 369: case 394:
        return 0;
    default:
        return 1;
    }
}

// Non-zero when a press must be dropped because a command is running. An unavailable button gives
// 0 here, so this is no test of availability.
int IgnoreButtonCommand(int id) {
    return ButtonIsAvailable(id) && ButtonIsProcessingDepended(id) && CmdInterpreterBusy();
}

WINDOW UpdateToolbarControls(WINDOW win) {
    if (!win || !xvt_win_is_valid(win))
        return win;
    // The toolbar is looked up as control 900 of the window; windows without one are left as they
    // are.
    WINDOW tb = xvtcm_get_ctl_window(win, 900);
    if (!tb)
        return win;
    // The toolbar's own controls, once each: probing every button id of the
    // range in every toolbar cost a search of its controls per id.
    WINDOW ctls[256];
    // The count is capped at the array's size, so the loop stays inside ctls whatever number comes
    // back.
    int count = std::min(xvtcm_get_ctl_windows(tb, ctls, 256), 256);
    for (int i = 0; i < count; i++) {
        WINDOW ctl = ctls[i];
        int id = xvtcm_get_id(ctl);
        if (id < 301 || id > 403 || !toglbutn_is_button(ctl))
            continue;
        int now = toglbutn_get_state(ctl);
        // Only availability is imposed: an unavailable button becomes disabled, a disabled one
        // that is available again becomes normal, and any other state is kept, so a pressed button
        // is not released by a refresh.
        int next = !ButtonIsAvailable(id) ? BUTTON_DISABLED : now == BUTTON_DISABLED ? BUTTON_NORMAL : now;
        if (next != now)
            toglbutn_set_state(ctl, next);
    }
    return win;
}

void setMenuStepType(WINDOW win) {
    xvt_menu_set_item_checked(win, 1256, StepType != 1);
    xvt_menu_set_item_checked(win, 1255, StepType == 1);
    UpdateSrcToolbar(win);
}

// The window given serves only as the cache key; when the refresh goes ahead it covers all open
// windows. Non-zero force skips the comparison.
void RefreshControls(WINDOW win, int force) {
    cmdqueue_install();
    State s = Compute();
    bool blocked = !s.idle, playback = CmdWinPlaybackRuns() != 0;
    WINDOW prev = vCache.win;
    // Stored even if the refresh stops below, so RefreshControlsWhenUnblocked works with the
    // latest window; the old value is kept in prev for the comparison.
    vCache.win = win;
    // Stops only if the window and all four remembered states are the same, and never for SHOWWIN.
    // Other inputs, such as the trace bits or the coverage setting, are not compared; for an
    // unchanged window it takes force to apply them.
    if (!force && vCache.valid && win == prev && vCache.loaded == s.loaded &&
        vCache.blocked == blocked && vCache.cursor == s.cursor && vCache.playback == playback &&
        (prev == nullptr || prev != SHOWWIN))
        return;
    vCache.valid = true;
    vCache.loaded = s.loaded;
    vCache.blocked = blocked;
    vCache.cursor = s.cursor;
    vCache.playback = playback;
    OpenWindowIter it;
    for (OpenWindowNode *n = GetFirstOpenWindow(&it); n; n = GetNextOpenWindow(&it)) {
        if (WindowHasMenuBar(n->win))
            UpdateMenuBarItems(n->win, s);
    }
    if (bar_container)
        UpdateToolbarControls(bar_container);
    for (OpenWindowNode *n = GetFirstOpenWindow(&it); n; n = GetNextOpenWindow(&it))
        UpdateToolbarControls(n->win);
}

void UpdateControls(void *window) { RefreshControls(static_cast<WINDOW>(window), 0); }

// Catches up after a refresh made while blocked. The cached blocked flag now differs from the
// computed one, so the unforced call gets past the comparison; it then stores false, and further
// calls do nothing until the next blocked refresh.
void RefreshControlsWhenUnblocked(void) {
    if (vCache.valid && vCache.blocked && !CmdInterpreterBusy() && CmdWinReady())
        RefreshControls(vCache.win, 0);
}
