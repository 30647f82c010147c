// The recording back end: no window system at all. Each operation becomes a
// log line (when the log is on), time is a clock that tests move, input is a
// queue that tests fill, and boxes answer from scripts. Fonts are fixed
// pitch with metrics that follow the point size.
//
// It is the back end of the debugger without a display: the log is off,
// boxes are their text on standard error, a question takes its first button
// and the bell is silent.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

// While this is set RecBox keeps the box texts; xvt_test_reset sets it.
extern bool xvtKeepRecording;

namespace {

bool logOn = false;
std::vector<std::string> logLines;
// Log lines name windows by small numbers rather than by address, so that the same actions give
// the same log on every run.
std::map<WINDOW, int> winIds;
int nextWinId = 1;

// Milliseconds; moved only by xvt_test_clock_advance and set back to 0 by xvt_test_reset.
long clockMs = 0;
// due is a point on clockMs, not a remaining time.
struct RecTimer {
    long interval;
    long due;
};
// Ordered by timer id, which decides who goes first when two timers are due at the same moment.
std::map<long, RecTimer> recTimers;

// Filled by xvt_test_queue_event and emptied from the front by DeliverQueued.
std::deque<std::pair<WINDOW, EVENT>> inputQueue;
std::deque<int> askAnswers;
std::deque<std::pair<int, std::string>> fileAnswers;
std::deque<long> popupAnswers;
std::vector<std::string> boxTexts;
std::string clipboard;
// The button for the next question box, -1 for none. It is used once and goes before askAnswers.
int pressNext = -1;
std::map<long, std::deque<int>> dialogScripts;  // by resource id: the controls to press

void Log(const char *fmt, ...) QPK_PRINTF(1, 2);
void Log(const char *fmt, ...) {
    if (!logOn)
        return;
    char line[512];
    va_list ap;
    va_start(ap, fmt);
    // A longer line is cut to the buffer and still ends in a zero.
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    logLines.push_back(line);
}

// Gives a window its number at the first mention and the same one afterwards. The arguments of Log
// are evaluated even when the log is off, so numbers are handed out then too.
int Id(WINDOW win) {
    auto it = winIds.find(win);
    if (it != winIds.end())
        return it->second;
    int id = nextWinId++;
    winIds[win] = id;
    return id;
}

// At 12 points a character is 12 * 2 / 3 = 8 pixels wide, and 9 in bold.
int CharWidth(WINDOW win) { return win->font.size * 2 / 3 + ((win->font.style & XVT_FS_BOLD) ? 1 : 0); }

bool RecOpen(int, char **, const XVT_CONFIG *) {
    Log("app_create");
    return true;
}

// Delivers at most max events, fewer when the queue runs dry or a handler ends the loop.
void DeliverQueued(size_t max) {
    while (max-- > 0 && !inputQueue.empty() && !xvt_be_loop_end) {
        // Copied and removed before the delivery, because a handler may itself queue events or run
        // a dialog that drains this same queue.
        std::pair<WINDOW, EVENT> item = inputQueue.front();
        inputQueue.pop_front();
        xvt_be_deliver(item.first, &item.second);
    }
}

// Tells whether a window still waits for an update. Invalid windows that are hidden do not count,
// so they cannot keep RecRun or RecModal going.
bool AnyUpdate() {
    for (WINDOW w : xvt_be_windows())
        if (w->invalid && w->visible && w->shown)
            return true;
    return false;
}

// Input goes before updates, one event at a time, so the loop's end is noticed after each. Updates
// are flushed once the queue is empty.
void RecRun() {
    while (!xvt_be_loop_end) {
        if (!inputQueue.empty()) {
            DeliverQueued(1);
            continue;
        }
        xvt_be_flush_updates();
        // Tested again after the flush, since update handlers may have queued input or made a
        // window invalid once more.
        if (inputQueue.empty() && !AnyUpdate())
            break;  // nothing can happen without a test's input
    }
}

// The count is taken on entry, so events that handlers add meanwhile do not prolong this call
// without end.
void RecPending() { DeliverQueued(inputQueue.size()); }

void RecClose() { Log("app_destroy"); }

void RecWinCreate(WINDOW w) {
    if (xvt_be_is_control(w))
        Log("ctl_create %d type %d id %d \"%s\" (%d,%d,%d,%d) in %d", Id(w), w->type, w->ctl.id, w->title.c_str(),
            w->rect.left, w->rect.top, w->rect.right, w->rect.bottom, Id(w->parent));
    else
        Log("win_create %d type %d \"%s\" (%d,%d,%d,%d)", Id(w), w->type, w->title.c_str(), w->rect.left,
            w->rect.top, w->rect.right, w->rect.bottom);
}

void RecWinDestroy(WINDOW w) {
    // Logged before the number is erased; the other way round Id would hand out a new number and
    // leave an entry for a dead window. A later window at the same address gets a fresh number.
    Log("win_destroy %d", Id(w));
    winIds.erase(w);
}

void RecShow(WINDOW w, bool v) { Log("win_show %d %d", Id(w), v ? 1 : 0); }
void RecMove(WINDOW w) {
    Log("win_move %d (%d,%d,%d,%d)", Id(w), w->rect.left, w->rect.top, w->rect.right, w->rect.bottom);
}
void RecTitle(WINDOW w) { Log("win_title %d \"%s\"", Id(w), w->title.c_str()); }
void RecRaise(WINDOW w) { Log("win_raise %d", Id(w)); }
void RecEnable(WINDOW w) { Log("win_enable %d %d", Id(w), w->enabled ? 1 : 0); }
void RecFocus(WINDOW w) { Log("win_focus %d", Id(w)); }
void RecCursor(WINDOW w) { Log("win_cursor %d %d", Id(w), w->cursor); }
void RecTrap(WINDOW w) { Log("trap_pointer %d", Id(w)); }
void RecRelease() { Log("release_pointer"); }
void RecBeep() { Log("beep"); }
void RecMenu(WINDOW w) { Log("menu_set %d", Id(w)); }
void RecSbar(WINDOW w, int type) {
    const XvtSbar &s = w->sbar[type];
    Log("sbar %d %s %d..%d at %d prop %d", Id(w), type == VSCROLL ? "v" : "h", s.min, s.max, s.pos, s.prop);
}

// Answers with the next scripted tag, or 0 when none is left. The menu itself is not looked at.
long RecPopup(const MENU_ITEM *, WINDOW w, PNT p) {
    Log("menu_popup %d (%d,%d)", Id(w), p.h, p.v);
    if (popupAnswers.empty())
        return 0;
    long tag = popupAnswers.front();
    popupAnswers.pop_front();
    return tag;
}

// Starting an id that is already running replaces it and counts from now: at clock 100 an interval
// of 50 is due at 150.
bool RecTimerStart(long id, long interval) {
    recTimers[id] = RecTimer{interval, clockMs + interval};
    Log("timer_create %ld %ld", id, interval);
    return true;
}

void RecTimerStop(long id) {
    // Logged only when the timer existed, so stopping one twice leaves a single line.
    if (recTimers.erase(id))
        Log("timer_destroy %ld", id);
}

void RecClear(WINDOW w, COLOR c) { Log("clear %d 0x%08lx", Id(w), c); }

void RecRect(WINDOW w, const RCT *r) {
    Log("rect %d (%d,%d,%d,%d) pen 0x%08lx brush 0x%08lx mode %d", Id(w), r->left, r->top, r->right, r->bottom,
        w->tools.pen.color, w->tools.brush.color, w->tools.mode);
}

void RecLine(WINDOW w, PNT a, PNT b) { Log("line %d (%d,%d)-(%d,%d)", Id(w), a.h, a.v, b.h, b.v); }

void RecText(WINDOW w, int x, int y, const char *text, int len) {
    // The precision keeps the read within len characters, so the text needs no terminating zero.
    // At most 200 are logged.
    Log("text %d (%d,%d) \"%.*s\"", Id(w), x, y, len > 200 ? 200 : len, text);
}

// Counts bytes at the fixed pitch: 5 bytes at 12 points, not bold, are 40 pixels.
int RecTextWidth(WINDOW w, const char *, int len) { return len * CharWidth(w); }

// At 12 points this gives ascent 10, descent 3 and no leading.
void RecMetrics(const XvtFont *f, int *leading, int *ascent, int *descent) {
    *leading = 0;
    *ascent = (int)(f->size * 5 / 6);
    *descent = (int)(f->size / 4);
}

// Nothing to hand on: the drawing calls that log a pen or brush read it from the window itself.
void RecTools(WINDOW) {}

void RecScroll(WINDOW w, const RCT *r, int dh, int dv) {
    Log("scroll %d (%d,%d,%d,%d) by %d,%d", Id(w), r->left, r->top, r->right, r->bottom, dh, dv);
}

void RecImage(WINDOW w, XVT_IMAGE, const RCT *d, const RCT *) {
    Log("image %d (%d,%d,%d,%d)", Id(w), d->left, d->top, d->right, d->bottom);
}

void RecPmapDraw(WINDOW w, WINDOW p, const RCT *d, const RCT *) {
    Log("pmap %d from %d (%d,%d,%d,%d)", Id(w), Id(p), d->left, d->top, d->right, d->bottom);
}

// kind indexes the table of names, so it must be 0 to 4. Only a question, kind 3, has buttons and
// an answer; the others return 0.
int RecBox(int kind, const char *text, const char *b1, const char *b2, const char *b3) {
    static const char *const kinds[] = {"note", "error", "message", "ask", "fatal"};
    Log("box %s \"%s\"", kinds[kind], text);
    if (kind == 3)
        Log("box_buttons \"%s\" \"%s\" \"%s\"", b1 ? b1 : "", b2 ? b2 : "", b3 ? b3 : "");
    if (xvtKeepRecording)
        boxTexts.push_back(text);  // only a test reads them back
    fputs(text, stderr);
    fputc('\n', stderr);
    fflush(stderr);
    if (kind != 3)
        return 0;
    int answer = RESP_DEFAULT;
    // A press set by xvt_rec_press_box_button wins and is then cleared; the scripted answer stays
    // queued for the next question.
    if (pressNext >= 0) {
        answer = pressNext;
        pressNext = -1;
    } else if (!askAnswers.empty()) {
        answer = askAnswers.front();
        askAnswers.pop_front();
    }
    const char *labels[] = {b1, b2, b3};
    // An answer must name a button the box has: 2 with a null third label falls back to the
    // default. The range is tested first because answer indexes labels.
    if (answer < 0 || answer > 2 || !labels[answer])
        answer = RESP_DEFAULT;
    return answer;
}

// Without a scripted answer the box counts as cancelled. A scripted status other than FL_OK is
// returned as it is, with path untouched.
int RecFileBox(bool save, const FILE_SPEC *fs, const char *msg, char *path, size_t size) {
    Log("file_box %s \"%s\" in \"%s\"", save ? "save" : "open", msg, fs ? fs->dir.path : "");
    if (fileAnswers.empty())
        return FL_CANCEL;
    std::pair<int, std::string> a = fileAnswers.front();
    fileAnswers.pop_front();
    if (a.first != FL_OK)
        return a.first;
    // Equal is already too long, because the terminating zero needs a byte: a path of 8 characters
    // needs a buffer of 9.
    if (a.second.size() >= size)
        return FL_BAD;
    memcpy(path, a.second.c_str(), a.second.size() + 1);
    return FL_OK;
}

bool RecCbPut(const char *data, long size) {
    Log("cb_put %ld", size);
    // Stored by length, so zero bytes inside the data are kept.
    clipboard.assign(data, (size_t)size);
    return true;
}

char *RecCbGet(long *size) {
    Log("cb_get");
    // An emptied clipboard and one never filled look the same: null, with *size left alone.
    if (clipboard.empty())
        return nullptr;
    // The copy comes from malloc and passes to the caller. It carries an extra zero at its end
    // that *size does not count.
    char *copy = static_cast<char *>(malloc(clipboard.size() + 1));
    if (!copy)
        return nullptr;
    memcpy(copy, clipboard.data(), clipboard.size());
    copy[clipboard.size()] = '\0';
    *size = (long)clipboard.size();
    return copy;
}

// Fixed sizes: a text of the default font (12 points, 13 pixels high) fits
// every control with room for its border; the frames each their own, so
// that a test tells them apart.
long RecNativeAttr(WINDOW, long attr) {
    switch (attr) {
    case ATTR_DISPLAY_TYPE: return 5;
    case ATTR_CTL_BUTTON_HEIGHT: return 24;
    case ATTR_CTL_CHECKBOX_HEIGHT: return 20;
    case ATTR_CTL_STATIC_TEXT_HEIGHT: return 16;
    case ATTR_CTL_EDIT_HEIGHT: return 26;
    case ATTR_CTL_HSCROLL_HEIGHT:
    case ATTR_CTL_VSCROLL_WIDTH: return 16;
    case ATTR_CASCADE_STEP: return 20;
    case ATTR_FRAME_WIDTH: return XVT_REC_FRAME_WIDTH;
    case ATTR_FRAME_HEIGHT: return XVT_REC_FRAME_HEIGHT;
    case ATTR_DOCFRAME_WIDTH: return XVT_REC_DOCFRAME_WIDTH;
    case ATTR_SMALL_TITLE_HEIGHT: return XVT_REC_SMALL_TITLE_HEIGHT;
    case ATTR_TITLE_HEIGHT: return XVT_REC_TITLE_HEIGHT;
    default: return 0;
    }
}

void RecCtlChanged(WINDOW w, int what) {
    const XvtCtl &c = w->ctl;
    switch (what) {
    case XVT_CHG_CHECKED: Log("ctl_checked %d %d", Id(w), c.checked ? 1 : 0); break;
    case XVT_CHG_ITEMS: Log("ctl_items %d %zu", Id(w), c.items.size()); break;
    case XVT_CHG_ITEM_ADDED: Log("ctl_item_add %d at %d", Id(w), c.changedIndex); break;
    case XVT_CHG_ITEM_REMOVED: Log("ctl_item_rem %d at %d", Id(w), c.changedIndex); break;
    case XVT_CHG_SEL: {
        // Lists the selected indexes: with items 0 and 2 selected the line ends in " 0 2", and
        // with none it ends after the window number.
        std::string sel;
        for (size_t i = 0; i < c.selected.size(); i++)
            if (c.selected[i])
                sel += " " + std::to_string(i);
        Log("ctl_sel %d%s", Id(w), sel.c_str());
        break;
    }
    case XVT_CHG_TEXT_SEL: Log("ctl_text_sel %d %d..%d", Id(w), c.selFirst, c.selLast); break;
    case XVT_CHG_COLORS: Log("ctl_colors %d", Id(w)); break;
    case XVT_CHG_FONT: Log("ctl_font %d %s %ld", Id(w), w->font.family.c_str(), w->font.size); break;
    case XVT_CHG_FIRST_VISIBLE: Log("ctl_first %d %d", Id(w), c.firstVisible); break;
    default: break;
    }
}

// Input a test queued comes first; then the dialog's script presses its
// next control. With neither nothing can happen any more.
bool RecModal(WINDOW dlg, unsigned long serial) {
    // Fetched before the loop, so that looking up the script does not need to read the dialog
    // again after its handlers have run.
    long rid = dlg->rid;
    // Each delivery, update or press below may destroy the dialog, so it is checked with its
    // serial before every turn. Only its disappearance gives true.
    while (xvt_be_alive(dlg, serial)) {
        if (xvt_be_loop_end)
            return false;
        if (!inputQueue.empty()) {
            DeliverQueued(1);
            continue;
        }
        if (AnyUpdate()) {
            xvt_be_flush_updates();
            continue;
        }
        auto it = dialogScripts.find(rid);
        // The script has run out with the dialog still there; returning false ends the wait
        // instead of looping for ever.
        if (it == dialogScripts.end() || it->second.empty())
            return false;
        int id = it->second.front();
        it->second.pop_front();
        WINDOW ctl = xvt_win_get_ctl(dlg, id);
        Log("script %ld press %d", rid, id);
        // An id the dialog does not have is still logged and used up, and the next turn goes on
        // with the following one.
        if (ctl)
            xvt_be_ctl_pressed(ctl);
    }
    return true;
}

}  // namespace

// The entries are matched to the members of XvtBackEnd by position, so both must keep the same
// order.
const XvtBackEnd xvt_be_recording = {
    "recording", RecOpen, RecRun, RecPending, RecClose, RecWinCreate, RecWinDestroy, RecShow, RecMove,
    RecTitle, RecRaise, RecEnable, RecFocus, RecCursor, RecTrap, RecRelease, RecBeep, RecMenu, RecSbar, RecPopup,
    RecTimerStart, RecTimerStop, RecClear, RecRect, RecLine, RecText, RecTextWidth, RecMetrics, RecTools,
    RecScroll, RecImage, RecPmapDraw, RecBox, RecFileBox, RecCbPut, RecCbGet, RecNativeAttr, RecCtlChanged,
    RecModal,
};

// --- The test seam ------------------------------------------------------------------------

void xvt_test_reset(bool log) {
    xvt_be_forget_windows();
    xvtBe = &xvt_be_recording;
    xvtKeepRecording = true;
    xvt_be_loop_end = false;
    logOn = log;
    logLines.clear();
    winIds.clear();
    nextWinId = 1;
    clockMs = 0;
    recTimers.clear();
    inputQueue.clear();
    askAnswers.clear();
    fileAnswers.clear();
    popupAnswers.clear();
    boxTexts.clear();
    clipboard.clear();
    pressNext = -1;
    dialogScripts.clear();
}

// Presses for one resource id add up in order; RecModal takes one whenever no input or update is
// waiting.
void xvt_test_script_dialog(long rid, int ctlId) { dialogScripts[rid].push_back(ctlId); }

std::vector<std::string> xvt_test_log_take(void) {
    std::vector<std::string> lines;
    // The swap hands over the lines and empties the log in one step, so the next call returns only
    // what came after.
    lines.swap(logLines);
    return lines;
}

long xvt_test_clock(void) { return clockMs; }

// Runs the due timers in order of time, not of id. With one timer of interval 40 at clock 0,
// advancing by 100 ticks it at 40 and 80, leaves it due at 120 and ends at 100.
void xvt_test_clock_advance(long ms) {
    if (ms < 0)
        return;
    long target = clockMs + ms;
    for (;;) {
        // Starting one past the target lets a timer due exactly at the target still fire. Id 0
        // stands for none found, so timer ids must not be 0.
        long bestId = 0, bestDue = target + 1;
        for (auto &t : recTimers)
            if (t.second.due < bestDue) {
                bestDue = t.second.due;
                bestId = t.first;
            }
        if (bestId == 0)
            break;
        // The clock stands at the due time during the tick, so a handler that reads it or starts a
        // timer works from that moment, not from the target.
        clockMs = bestDue;
        // Moved on before the tick, because the handler may stop the timer; indexing the map
        // afterwards would bring the entry back.
        recTimers[bestId].due += recTimers[bestId].interval;
        xvt_be_timer_tick(bestId);
    }
    clockMs = target;
}

// Queues a copy of the event, so the caller's may go away at once. A null event is ignored.
// Nothing is delivered until a loop or a pending call runs.
void xvt_test_queue_event(WINDOW win, const EVENT *ev) {
    if (ev)
        inputQueue.emplace_back(win, *ev);
}

void xvt_test_script_ask(int answer) { askAnswers.push_back(answer); }
// A null path is stored as an empty one, which suits answers such as a cancel, where no path is
// used.
void xvt_test_script_file(int status, const char *path) { fileAnswers.emplace_back(status, path ? path : ""); }
void xvt_test_script_popup(long tag) { popupAnswers.push_back(tag); }

std::vector<std::string> xvt_test_boxes_take(void) {
    std::vector<std::string> texts;
    texts.swap(boxTexts);
    return texts;
}

void xvt_rec_press_box_button(int n) { pressNext = n; }

WINDOW xvt_test_find_window(const char *title) {
    if (!title)
        return nullptr;
    // The title must match exactly, case included; of several matches the first in the list is
    // returned.
    for (WINDOW w : xvt_be_windows())
        if (w->title == title)
            return w;
    return nullptr;
}

const char *xvt_test_back_end(void) { return xvtBe->name; }
