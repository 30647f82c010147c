// Picture tests: a screen run over a fake window (a drawing area of
// 400 x 300 pixels by default, 6 pixels per character, ascent 10, descent
// 3), whose drawing text the tests read. Scroll state lives in the record's
// fields, as the window keeps it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "plot/qel_graph.h"
#include "plot/qel_render.h"
#include "plot/qel_vstr.h"
#include "tests/plot/render_check.h"

struct FakeArea {
    long width = 400, height = 300;
};
extern FakeArea gArea;

struct Canvas {
    graph_win_data record{};
    qel_var_sized_string text{};
    screen_run_data run{};
    qel_eval_context context{};

    Canvas(long width = 400, long height = 300)
    {
        gArea.width = width;
        gArea.height = height;
        record.x_virtual_size = record.y_virtual_size = 16384;
        qel_init_var_sized_string(&text, 128);
        run = screen_run_data{QEL_RUN_SCREEN, &record, &text, nullptr};
        qel_init_eval_context(&context, 1024, 1 << 20, &run);
    }
    ~Canvas() { qel_free_var_sized_string(&text); }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    std::string Text() const { return std::string(text.buffer, (size_t)text.length); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        std::string t = Text();
        size_t at = 0;
        while (at < t.size()) {
            size_t nl = t.find('\n', at);
            if (nl == std::string::npos)
                nl = t.size();
            out.push_back(t.substr(at, nl - at));
            at = nl + 1;
        }
        return out;
    }
    // The lines that begin with prefix.
    std::vector<std::string> With(const std::string &prefix) const
    {
        std::vector<std::string> out;
        for (const std::string &l : Lines())
            if (l.compare(0, prefix.size(), prefix) == 0)
                out.push_back(l);
        return out;
    }
    // A picture by name through the dispatcher, checked for well-formed text.
    int Show(const char *name, const std::vector<double> &x, const std::vector<double> &y,
             const std::vector<compiled_script_arg> &view = {})
    {
        int r = qel_do_compiled_graph_representation_script(
            &context, view.empty() ? 0 : (int)view.size() - 1, view.empty() ? nullptr : view.data(),
            name, x.data(), (int)x.size(), y.data(), (int)y.size());
        EXPECT_EQ(render_check::Check(Text()), "") << name;
        return r;
    }
};

// A view of numbers, entry 0 unused.
inline std::vector<compiled_script_arg> Numbers(const std::vector<double> &values)
{
    std::vector<compiled_script_arg> v(1 + values.size());
    for (size_t i = 0; i < values.size(); i++) {
        v[i + 1].kind = QEL_VIEW_NUMBER;
        v[i + 1].number = values[i];
    }
    return v;
}

// Integers of a command line after its name.
inline std::vector<long> Args(const std::string &line)
{
    std::vector<long> out;
    const char *p = line.c_str();
    while (*p && *p != ' ')
        p++;
    while (*p) {
        char *end;
        long v = strtol(p + 1, &end, 10);
        if (end == p + 1)
            break;
        out.push_back(v);
        p = end;
    }
    return out;
}

// A frame stream of the given spectra (one level list per frame, bins at
// frequencies 0, 1, 2, ...).
inline void FrameStream(const std::vector<std::vector<double>> &frames, std::vector<double> *x,
                        std::vector<double> *y)
{
    x->clear();
    y->clear();
    for (const auto &levels : frames) {
        x->push_back((double)levels.size());
        y->push_back(0);
        double lo = 0, hi = 0;
        for (size_t k = 0; k < levels.size(); k++) {
            x->push_back((double)k);
            y->push_back(levels[k]);
            if (k == 0 || levels[k] < lo)
                lo = levels[k];
            if (k == 0 || levels[k] > hi)
                hi = levels[k];
        }
        x->push_back(0);
        y->push_back(lo);
        x->push_back((double)levels.size() - 1);
        y->push_back(hi);
    }
    x->push_back((double)frames.size());
    y->push_back(0);
}
