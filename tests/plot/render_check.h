// The shape of drawing-command text as the pictures write it: every line one
// known command with integer (or, for "axis", finite) arguments, colours in
// range, polygons of at most 1,024 points. Shared by the tests and the fuzz
// target; an empty result means the text is well formed.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace render_check {

inline bool Integers(const std::string &s, size_t want, bool pairs_only = false)
{
    std::vector<long> v;
    const char *p = s.c_str();
    while (*p) {
        char *end;
        errno = 0;
        long n = strtol(p, &end, 10);
        if (end == p || errno || n < -2147483647L || n > 2147483647L)
            return false;
        v.push_back(n);
        p = end;
        if (*p == ',')
            p++;
        else if (*p)
            return false;
        else if (p[-1] == ',')
            return false;
    }
    if (pairs_only)
        return !v.empty() && v.size() % 2 == 0 && v.size() <= 2048;
    return v.size() == want;
}

inline bool Colour(const std::string &s)
{
    for (const char *name : {"black", "red", "blue", "yellow", "background"})
        if (s == name)
            return true;
    std::vector<long> v;
    const char *p = s.c_str();
    for (int i = 0; i < 3; i++) {
        char *end;
        long n = strtol(p, &end, 10);
        if (end == p || n < 0 || n > 255)
            return false;
        p = end;
        if (i < 2 && *p++ != ',')
            return false;
    }
    return *p == 0;
}

inline bool Axis(const std::string &s)
{
    const char *p = s.c_str();
    for (int i = 0; i < 4; i++) {
        char *end;
        double d = strtod(p, &end);
        if (end == p || !std::isfinite(d))
            return false;
        p = end;
        if (i < 3 && *p++ != ',')
            return false;
    }
    return *p == 0;
}

inline bool Text(const std::string &s)
{
    size_t q = s.find(",\"");
    if (q == std::string::npos || s.size() < q + 3 || s.back() != '"')
        return false;
    std::string label = s.substr(q + 2, s.size() - q - 3);
    if (label.find('"') != std::string::npos || label.find("nan") != std::string::npos ||
        label.find("inf") != std::string::npos)
        return false;
    return Integers(s.substr(0, q), 3);
}

inline bool Line(const std::string &l)
{
    auto arg = [&](const char *command, std::string *rest) {
        size_t n = strlen(command);
        if (l.compare(0, n, command) != 0 || l.size() <= n + 1 || l[n] != ' ')
            return false;
        *rest = l.substr(n + 1);
        return true;
    };
    std::string r;
    if (l == "clear")
        return true;
    if (arg("axis", &r))
        return Axis(r);
    if (arg("graph_area", &r) || arg("line", &r) || arg("filled_rectangle", &r))
        return Integers(r, 4);
    if (arg("text", &r))
        return Text(r);
    if (arg("pen_color", &r) || arg("brush_color", &r))
        return Colour(r);
    if (arg("filled_polygon", &r) || arg("polygon", &r))
        return Integers(r, 0, true);
    return false;
}

// The first bad line, or empty when every line is well formed (and the text
// ends with a newline).
inline std::string Check(const std::string &text)
{
    if (!text.empty() && text.back() != '\n')
        return "no newline at the end";
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl - at);
        if (!Line(line))
            return line.empty() ? std::string("empty line") : line;
        at = nl + 1;
    }
    return std::string();
}

} // namespace render_check
