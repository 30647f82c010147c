// The windowless terminals: what the stream layer gets while no GUI is up
// (-nw, and programs and tests that never start it). A terminal is a bare
// window of the toolkit (the recording back end) that serves the stream
// requests from a keyboard buffer and keeps the output it was given; nothing
// is drawn and nothing is interpreted. The GUI start switches the openers
// of termwin.cpp to the terminal windows (terminal_install_hooks).
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "exec/ios.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/termwin.h"

namespace {

struct Terminal {
    WINDOW win = nullptr;
    std::string keyboard;
    std::string shown;
};

std::map<std::string, Terminal> vTerminals;
std::string vNotices;
int vcFreshTerminal = 0;

const std::string *terminal_name_of(WINDOW win)
{
    for (auto &t : vTerminals)
        if (t.second.win == win)
            return &t.first;
    return nullptr;
}

long terminal_handler(WINDOW win, EVENT *ev)
{
    if (ev->type != E_USER)
        return 0;
    const std::string *name = terminal_name_of(win);
    if (!name)
        return 0;
    Terminal &t = vTerminals[*name];
    auto *req = static_cast<ios_terminal_request_t *>(ev->v.user.ptr);
    switch (ev->v.user.id) {
    case IOS_TERMINAL_INPUT: {
        int n = req->count < 0 ? 0 : static_cast<int>(std::min<size_t>(static_cast<size_t>(req->count), t.keyboard.size()));
        memcpy(req->buffer, t.keyboard.data(), static_cast<size_t>(n));
        t.keyboard.erase(0, static_cast<size_t>(n));
        req->count = n;
        req->error = 0;
        if (!req->terminal)
            req->terminal = name->c_str();
        break;
    }
    case IOS_TERMINAL_OUTPUT:
        if (req->count > 0)
            t.shown.append(reinterpret_cast<const char *>(req->buffer), static_cast<size_t>(req->count));
        req->error = 0;
        if (!req->terminal)
            req->terminal = name->c_str();
        break;
    case IOS_TERMINAL_MAPPING:
        vNotices += *name + "\n";
        break;
    }
    return 0;
}

// The terminal of that name, made when missing (a null name makes one with a
// fresh name); null when no window could be made.
Terminal *open_terminal(const char *name)
{
    std::string key;
    if (name) {
        key = name;
    } else {
        do
            key = "Terminal " + std::to_string(++vcFreshTerminal);
        while (vTerminals.count(key));
    }
    Terminal &t = vTerminals[key];
    if (!t.win)
        t.win = xvt_win_create(0, key.c_str(), nullptr, terminal_handler, 0);
    if (!t.win) {
        vTerminals.erase(key);
        return nullptr;
    }
    return &t;
}

} // namespace

void terminal_nw_open(const char *name, WINDOW *win, int *error)
{
    Terminal *t = open_terminal(name);
    *win = t ? t->win : nullptr;
    *error = t ? 0 : 1;
}

WINDOW terminal_nw_find(const char *name)
{
    auto it = name ? vTerminals.find(name) : vTerminals.end();
    return it == vTerminals.end() ? nullptr : it->second.win;
}

long terminal_nw_keyboard_bytes(WINDOW win)
{
    const std::string *name = win ? terminal_name_of(win) : nullptr;
    return name ? static_cast<long>(vTerminals[*name].keyboard.size()) : -1;
}

void terminal_feed(const char *name, const char *bytes, int count)
{
    Terminal *t = open_terminal(name);
    if (t && name && bytes && count > 0)
        t->keyboard.append(bytes, static_cast<size_t>(count));
}

const char *terminal_output(const char *name)
{
    auto it = name ? vTerminals.find(name) : vTerminals.end();
    return it == vTerminals.end() ? "" : it->second.shown.c_str();
}

const char *terminal_notices(void) { return vNotices.c_str(); }

void terminal_close_all(void)
{
    for (auto &t : vTerminals)
        xvt_win_destroy(t.second.win);
    vTerminals.clear();
    vNotices.clear();
    vcFreshTerminal = 0;
}
