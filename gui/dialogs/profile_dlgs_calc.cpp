// Rows and rules of the profiling dialogs, apart from the dialogs themselves.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/dialogs/profile_dlgs.h"

namespace {

// Copies s into buf, cut to kProfRowMax characters.
size_t Finish(char *buf, const std::string &s) {
    // buf must hold kProfRowMax + 1 bytes: a row of 130 characters leaves 127 and the zero at
    // buf[127].
    size_t n = std::min(s.size(), (size_t)kProfRowMax);
    memcpy(buf, s.data(), n);
    buf[n] = '\0';
    return n;
}

// Appends text right-aligned in a column of width characters: blanks first,
// or, for a text wider than its column, the row so far gives up the excess.
void AppendRight(std::string &row, const char *text, int width) {
    size_t n = strlen(text);
    size_t w = width > 0 ? (size_t)width : 0;
    // Either way the row ends where the column ends. With 10 characters so far, width 5 and a text
    // of 7, the row drops to 8 and ends at 15.
    if (w > n)
        row.append(w - n, ' ');
    else
        row.resize(row.size() - std::min(row.size(), n - w));
    row += text;
}

}  // namespace

size_t profile_format_row(char *buf, const char *name, long count, const char *time,
                          const char *share, int width) {
    char num[32];
    // Ten is a minimum width: a longer count widens the tail, and the name pays for it.
    snprintf(num, sizeof num, "%10ld ", count);
    std::string tail = num;
    tail += time ? time : "";
    tail += ' ';
    tail += share ? share : "";
    std::string row = name ? name : "";
    // Signed, since it goes negative for a long name. With width 40 and a tail of 26, a name of 5
    // gets 7 blanks, while one of 20 gives -8 and keeps 12 characters.
    long pad = (long)width - 2 - (long)tail.size() - (long)row.size();
    if (pad >= 0)
        row.append((size_t)pad, ' ');
    else
        row.resize(row.size() - std::min(row.size(), (size_t)-pad));
    row += tail;
    return Finish(buf, row);
}

void profile_order_rows(std::vector<ProfileRow> &rows, bool by_name) {
    // The text order must come first: the second sort is stable, so rows of equal time stay in it.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ProfileRow &a, const ProfileRow &b) { return a.text < b.text; });
    if (!by_name)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ProfileRow &a, const ProfileRow &b) { return a.time > b.time; });
}

void funcprof_column_widths(const int header_px[kFuncprofColumns], int char_px,
                            int widths[kFuncprofColumns]) {
    int carry = 0;
    for (int i = 0; i < kFuncprofColumns; i++) {
        if (char_px <= 0) {
            widths[i] = 0;
            continue;
        }
        // The carry keeps rounding from adding up across columns: headers of 20 and 20 pixels at 8
        // per character give 2 (carry 4), then 24 / 8 = 3.
        int px = std::max(header_px[i], 0) + carry;
        widths[i] = px / char_px;
        carry = px % char_px;
    }
}

double funcprof_total(const IpdProfileData &rec, double now) {
    // entryCycles counts only while depth is above 0; otherwise the completed cycles are the whole
    // total.
    return rec.totalCycles + (rec.depth > 0 ? now - rec.entryCycles : 0);
}

size_t funcprof_format_row(char *buf, const char *name, const IpdProfileData &rec, double now,
                           double overall, const int widths[kFuncprofColumns], ProfTimeText time,
                           ProfShareText share) {
    bool active = rec.depth > 0;
    long calls = rec.outerCalls, entries = rec.calls;
    // Unfinished calls are taken out: one outermost call and depth entries. With outerCalls 3,
    // calls 7 and depth 2 this leaves 2 and 5, shown as "2+3*".
    if (active) {
        calls -= 1;
        entries -= rec.depth;
    }
    // A record left from a reset may count fewer entries than its depth.
    calls = std::max(calls, 0L);
    entries = std::max(entries, 0L);
    const char *mark = active ? "*" : " ";

    std::string row = name ? name : "";
    // The name is the one left-aligned column, cut or filled to its exact width so that the
    // figures line up.
    size_t w0 = widths[0] > 0 ? (size_t)widths[0] : 0;
    if (row.size() > w0)
        row.resize(w0);
    else
        row.append(w0 - row.size(), ' ');

    char text[64];
    // More entries than outermost calls means recursion; the number after the plus is the nested
    // entries.
    if (calls < entries)
        snprintf(text, sizeof text, "%ld+%ld%s", calls, entries - calls, mark);
    else
        snprintf(text, sizeof text, "%ld%s", calls, mark);
    AppendRight(row, text, widths[1]);

    char t[64];
    if (rec.hasSamples) {
        time(rec.minCycles, t);
        AppendRight(row, t, widths[2]);
        time(rec.maxCycles, t);
        AppendRight(row, t, widths[3]);
    } else {
        AppendRight(row, "-", widths[2]);
        AppendRight(row, "-", widths[3]);
    }
    // The average covers completed calls only, without the running part, and the test also keeps
    // the division from a zero count.
    if (calls > 0) {
        time(rec.totalCycles / (double)calls, t);
        AppendRight(row, t, widths[4]);
    } else {
        AppendRight(row, "-", widths[4]);
    }
    // Unlike the average, the total and the share include the call still running.
    double total = funcprof_total(rec, now);
    time(total, t);
    AppendRight(row, t, widths[5]);
    share(total, overall, t);
    AppendRight(row, t, widths[6]);
    return Finish(buf, row);
}

FunprofButtons funprof_button_rules(bool list5_selection, bool list5_rows, bool list7_selection,
                                    int profiled) {
    // At 20 profiled functions both add buttons and the left-hand list go off, while removing
    // stays possible.
    bool room = profiled < kFunprofMax;
    FunprofButtons b;
    b.add_selected = list5_selection && room;
    b.remove_selected = list7_selection;
    b.add_all = list5_rows && room;
    b.remove_all = profiled > 0;
    b.not_profiled_list = room;
    return b;
}

int funprof_take_count(int wanted, int profiled) {
    // With 18 profiled and 5 wanted, 2 may move; a count already above the limit gives 0, not a
    // negative number.
    int room = kFunprofMax - profiled;
    return std::max(0, std::min(wanted, room));
}

// The service's address may lie past the routine's start (after its
// preamble): a function holding it is the routine.
static bool Holds(ADRT start, ADRT last, ADRT adr) {
    // Without this test an unknown service address would match a function whose start is unknown.
    if (adr == ADRT_NONE || start == ADRT_NONE)
        return false;
    if (adr == start)
        return true;
    // Offsets compare only within one memory space, and last itself belongs to the function: for
    // offsets 0x100 to 0x120, 0x120 is held and 0x121 is not.
    return last != ADRT_NONE && MemSpaceFAdrt(adr) == MemSpaceFAdrt(start) && OffsetFAdrt(adr) > OffsetFAdrt(start) &&
           OffsetFAdrt(adr) <= OffsetFAdrt(last);
}

FunprofRefusal funprof_check(ADRT start, ADRT last, ADRT sio_in, ADRT sio_out) {
    // Tested before the dummy rule, so a one-address function at a service address is reported as
    // simulated I/O.
    if (Holds(start, last, sio_in) || Holds(start, last, sio_out))
        return kFunprofSimulatedIo;
    if (start == last)
        return kFunprofDummy;
    return kFunprofOk;
}

int interval_parse(const char *text, long *value) {
    // The length counts blanks and trailing text too: 40 characters pass, 41 are refused.
    if (!text || strlen(text) > kIntervalTextMax)
        return 0;
    // As "%ld" reads it (leading blanks, a sign, digits, the rest ignored),
    // without its undefined overflow.
    char *end;
    long v = strtol(text, &end, 10);
    // end equals text when no digits were found. "12abc" gives 12, while "abc" and "0" are refused
    // and leave *value untouched.
    if (end == text || v < 1)
        return 0;
    *value = v;
    return 1;
}

long interval_spin(const char *text, int direction) {
    char field[27];
    // Only the first 26 characters are read; a null text counts as 0.
    snprintf(field, sizeof field, "%s", text ? text : "");
    long v = strtol(field, nullptr, 10);
    // Stepping up stops at 0x7fffffff, so the value does not pass the 32-bit signed range by
    // spinning.
    if (direction > 0 && v < 0x7fffffffL)
        v++;
    else if (direction < 0)
        v--;
    // "1" spun down stays 1, and a text without a number becomes 1 in every direction.
    return v < 1 ? 1 : v;
}
