// The drawing-window benchmarks' picture: axes, 21 ticks with their labels,
// and a plotted line over the graph area, `lines` drawing lines in all (the
// x_t picture of 4,096 points draws about 770).
#pragma once

#include <cstdio>
#include <string>

inline std::string bench_graph_picture(int lines) {
    std::string s = "clear\naxis 0,4095,-1,1\ngraph_area 40,30,540,350\n";
    char buf[96];
    int n = 3;
    for (int i = 0; n < lines && i <= 20; i++, n += 2) {
        snprintf(buf, sizeof buf, "line %d,30,%d,24\ntext %d,22,2,\"%d\"\n", 40 + i * 27, 40 + i * 27,
                 40 + i * 27, i * 205);
        s += buf;
    }
    for (int i = 0; n < lines; i++, n++) {
        int x1 = 40 + i % 540, x2 = 40 + (i + 1) % 540;
        snprintf(buf, sizeof buf, "line %d,%d,%d,%d\n", x1, 30 + (i * 37) % 350, x2, 30 + ((i + 1) * 37) % 350);
        s += buf;
    }
    return s;
}
