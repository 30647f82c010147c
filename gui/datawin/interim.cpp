// Minimal bodies of the data windows until they are built: none is open.
// What the interpreter asks of them has its no-GUI answer as the default of
// its hook table (cmd/shell_hooks.h).
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "exec/ios.h"

// No memory window can be opened: only a text without a blank (which asks
// for nothing) succeeds.
QPK_INTERIM int handle_launch_memory_window_by_command(const char *text) {
    return text && !std::strchr(text, ' ');
}
QPK_INTERIM void first_memory_search_hit(long, ADRT) {}
// No terminal windows yet: none to reset.
QPK_INTERIM void terminal_reset(void) {}

// --- Terminal windows -----------------------------------------------------------
// No terminal windows yet: a terminal is a toolkit window whose handler
// serves the stream requests from a keyboard buffer that tests feed, and
// keeps the output it is shown.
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

} // namespace

QPK_INTERIM void openTerminalWindow(const char *name, WINDOW *win, int *error)
{
    *error = 0;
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
        *error = 1;
    }
    *win = t.win;
}

QPK_INTERIM WINDOW terminal_find_window(const char *name)
{
    if (!name)
        return nullptr;
    auto it = vTerminals.find(name);
    return it == vTerminals.end() ? nullptr : it->second.win;
}

QPK_INTERIM long vio_get_kbd_buffer_size(WINDOW win)
{
    const std::string *name = win ? terminal_name_of(win) : nullptr;
    return name ? static_cast<long>(vTerminals[*name].keyboard.size()) : -1;
}

QPK_INTERIM void terminal_feed(const char *name, const char *bytes, int count)
{
    WINDOW win;
    int error;
    openTerminalWindow(name, &win, &error);
    if (!error && name && bytes && count > 0)
        vTerminals[name].keyboard.append(bytes, static_cast<size_t>(count));
}

QPK_INTERIM const char *terminal_output(const char *name)
{
    auto it = name ? vTerminals.find(name) : vTerminals.end();
    return it == vTerminals.end() ? "" : it->second.shown.c_str();
}

QPK_INTERIM const char *terminal_notices(void) { return vNotices.c_str(); }

QPK_INTERIM void terminal_close_all(void)
{
    for (auto &t : vTerminals)
        xvt_win_destroy(t.second.win);
    vTerminals.clear();
    vNotices.clear();
    vcFreshTerminal = 0;
}
