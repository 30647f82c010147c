// The launch command of the kernel-awareness libraries: "launch_memory_window"
// and name=value settings, each ended by ";", opening a memory window.
// Kept apart from the settings so that a program that answers the command
// itself does not meet this body.
#include <cstdio>
#include <string>

#include "cmd/display/desktop.h"
#include "exec/cover.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/memwin_int.h"
#include "gui/datawin/memwin_res.h"
#include "support/res.h"

// --- The launch command -------------------------------------------------------------

namespace {

bool Number(const char *text, int *value) { return text && sscanf(text, "%d", value) == 1; }

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char *SkipBlanks(const char *p) {
    while (*p && Blank(*p))
        p++;
    return p;
}

// Four numbers separated by ",", each part at most 31 characters.
bool Rectangle(const std::string &value, RCT *rect) {
    int n[4];
    size_t at = 0;
    for (int k = 0; k < 4; k++) {
        size_t comma = k < 3 ? value.find(',', at) : value.size();
        if (comma == std::string::npos || comma - at > 31)
            return false;
        if (!Number(value.substr(at, comma - at).c_str(), &n[k]))
            return false;
        at = comma + 1;
    }
    xvt_rect_set(rect, n[0], n[1], n[2], n[3]);
    return true;
}

// 0 for a rejected key.
int ApplyKey(MemWinSetupData *s, const std::string &key, const std::string &value) {
    int n = 0;
    const char *v = value.c_str();
    if (key == "start_address") {
        mem_win_setup_set_string(s, 2, v);
    } else if (key == "base_type") {
        mem_win_setup_set_base_type(s, v);
    } else if (key == "display_mode") {
        mem_win_setup_set_string(s, 1, v);
    } else if (key == "n_rows" || key == "n_columns") {
        if (!Number(v, &n))
            return 0;
        (key == "n_rows" ? s->rows : s->columns) = memwin_clamp_count(n);
    } else if (key == "initial_rectangle") {
        RCT rect;
        if (!Rectangle(value, &rect))
            return 0;
        SetRctRes("memory_window.defaults.initial_position", &rect);
    } else if (key == "do_auto_refresh") {
        if (!Number(v, &n))
            return 0;
        s->auto_refresh = n != 0;
    } else if (key == "toolbar") {
        if (!Number(v, &n))
            return 0;
        SetBoolRes("mem_toolbar_hidden", n == 0);
    } else if (key == "data_coverage_state") {
        if (!Number(v, &n))
            return 0;
        SetBoolRes("coverage_is_on", n != 0);
        if (n != 0)
            s->highlight = CoverageAvailable() ? MEMORY_HIGHLIGHT_COVERAGE : MEMORY_HIGHLIGHT_NONE;
    } else if (key == "highlight_mode") {
        if (!Number(v, &n))
            return 0;
        int m = dwin_feature_restricted_resource_highlight_mode(n);
        if (m == MEMORY_HIGHLIGHT_COVERAGE)
            SetBoolRes("coverage_is_on", 1);
        s->highlight = m;
    } else {
        return 0;
    }
    return 1;
}

}  // namespace

int handle_launch_memory_window_by_command(const char *line) {
    if (!line)
        return 0;
    const char *p = SkipBlanks(line);
    std::string word;
    while (*p && *p != ' ' && word.size() < 255)
        word += *p++;
    if (*p != ' ' || word.size() >= 255)
        return 1;
    if (word != "launch_memory_window")
        return 0;
    MemWinSetupData *s = new_memory_window_setup(nullptr, 161);
    increment_reference_count(s);
    int result = 1;
    p = SkipBlanks(p);
    while (*p) {
        std::string pair;
        while (*p && *p != ';' && pair.size() < 255)
            pair += *p++;
        if (*p != ';')
            break;
        p = SkipBlanks(p + 1);
        size_t eq = pair.find('=');
        if (eq == std::string::npos || eq > 255)
            continue;
        if (!ApplyKey(s, pair.substr(0, eq), pair.substr(eq + 1)))
            result = 0;
    }
    if (result)
        memory_window_setup_apply(s, nullptr, nullptr);
    else
        release_reference(s);
    return result;
}
