// What the cell framework's tests share: a recording window carrying a
// record as its data (registered as a live cell window when asked), objects
// whose release a test can watch, and the texts of the boxes a call shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celldata.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace celltest {

// A window of the recording back end whose data is the record; a live one
// is registered under the record's window id.
inline WINDOW OpenWindow(CellData *record, bool alive, long flags = WSF_HSCROLL | WSF_VSCROLL) {
    RCT r;
    xvt_rect_set(&r, 0, 0, 400, 300);
    WINDOW win = xvt_win_create(W_DOC, &r, "cells", 0, nullptr, flags, EM_ALL,
                                [](WINDOW, EVENT *) -> long { return 0; }, reinterpret_cast<long>(record));
    if (alive && record)
        add_window_to_alive_windows(win, record->window_id);
    return win;
}

inline void CloseWindow(WINDOW win) {
    CellData *r = cell_data_of_window(win);
    if (r)
        delete_window_from_alive_windows(r->window_id);
    xvt_vobj_destroy(win);
}

// A RefCounted object that notes its release in a shared journal.
struct Watched {
    RefCounted rc;
    std::string name;
    std::vector<std::string> *journal;
};

inline void FreeWatched(void *object) {
    Watched *w = static_cast<Watched *>(object);
    w->journal->push_back(w->name);
    delete w;
}

inline Watched *NewWatched(const std::string &name, std::vector<std::string> *journal) {
    return new Watched{{FreeWatched, 0}, name, journal};
}

// The standard error written while fn runs: the boxes of a GUI that is not
// up are printed there.
inline std::string StderrOf(const std::function<void()> &fn) {
    testing::internal::CaptureStderr();
    fn();
    return testing::internal::GetCapturedStderr();
}

// How often text occurs in s (box texts: a printed box may or may not get
// a line end of its own).
inline int Occurrences(const std::string &s, const std::string &text) {
    int n = 0;
    for (size_t at = s.find(text); !text.empty() && at != std::string::npos; at = s.find(text, at + text.size()))
        n++;
    return n;
}

// The area built from the record's lists in the window's font.
inline CellArea *BuildArea(WINDOW win, CellData *r, int lineHeight, int ox = 0, int oy = 0) {
    return cell_create_area_from_descriptions(win, r, lineHeight, ox, oy, r->width_description,
                                              r->height_description);
}

// Offsets of an axis as a vector.
inline std::vector<int> Offsets(const int32_t *offsets, int n) { return std::vector<int>(offsets, offsets + n + 1); }

}  // namespace celltest
