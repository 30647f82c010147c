// Takes one picture for scripts/shots.sh: starts qpk on the display in
// QPK_GUI_DISPLAY through the end-to-end driver, opens a window the way a user
// would, waits for it by its title and saves it as a PNG (xwd, convert): the
// whole top-level window, its menu bar included.
//
//   gui_shot [-s SETTINGS] OUT.png TITLE HOW [qpk arguments...]
//
// SETTINGS: the text of the settings file qpk.ini the program starts with
// (the windows a user left open, say). TITLE: the beginning of the window's
// title, or several joined by "+": those windows are set side by side, in
// that order, and taken as one picture. HOW: "start" (the window is up once
// qpk has started), "menu:A>B>C" (menu titles and entries by their labels in
// the menu bar 1052 of the command window, as the resource sources write
// them), or "cmd:LINE;LINE" (command lines typed into the command window), or
// "program:NAME" (the window is up once the build directory's program NAME
// has started, which then gets the arguments instead of qpk).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

// The objects of the resource sources: kind, label and controls by name.
struct UilObject {
    std::string kind, label;
    std::vector<std::string> controls;
};
std::map<std::string, UilObject> objects;

void ReadUil(const std::string &path) {
    std::ifstream in(path);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    size_t at = 0;
    while ((at = text.find("object ", at)) != std::string::npos) {
        size_t colon = text.find(':', at), open = text.find('{', at);
        if (colon == std::string::npos || open == std::string::npos || colon > open)
            break;
        std::string name = text.substr(at + 7, colon - at - 7);
        name.erase(name.find_last_not_of(" \t") + 1);
        UilObject o;
        std::istringstream(text.substr(colon + 1, open - colon - 1)) >> o.kind;
        int depth = 0;
        size_t end = open;
        for (; end < text.size(); end++) {
            if (text[end] == '{')
                depth++;
            else if (text[end] == '}' && --depth == 0)
                break;
        }
        std::string body = text.substr(open, end - open);
        size_t l = body.find("XmNlabelString = \"");
        if (l != std::string::npos) {
            l += 18;
            o.label = body.substr(l, body.find('"', l) - l);
        }
        size_t c = body.find("controls {");
        if (c != std::string::npos) {
            std::istringstream list(body.substr(c + 10, body.find('}', c) - c - 10));
            std::string kind, child;
            while (list >> kind >> child) {
                if (!child.empty() && child.back() == ';')
                    child.pop_back();
                o.controls.push_back(child);
            }
        }
        objects[name] = o;
        at = end;
    }
}

// The menu (menu bar or pull-down) that a cascade or menu bar holds.
const UilObject *MenuOf(const UilObject &o) {
    if (o.kind == "XmMenuBar")
        return &o;
    for (const std::string &c : o.controls) {
        auto it = objects.find(c);
        if (it != objects.end() && it->second.kind == "XmPulldownMenu")
            return &it->second;
    }
    return nullptr;
}

// "File>Exit" as indices into menu bar 1052 and its pull-downs.
bool PathOf(const std::string &labels, std::vector<int> *path) {
    auto bar = objects.find("xvt_menu_1052");
    if (bar == objects.end())
        return false;
    const UilObject *menu = &bar->second;
    std::stringstream in(labels);
    for (std::string label; std::getline(in, label, '>');) {
        if (!menu)
            return false;
        int found = -1;
        for (size_t i = 0; i < menu->controls.size() && found < 0; i++) {
            auto it = objects.find(menu->controls[i]);
            if (it != objects.end() && it->second.label == label)
                found = (int)i;
        }
        if (found < 0) {
            std::fprintf(stderr, "gui_shot: no menu entry \"%s\"\n", label.c_str());
            return false;
        }
        path->push_back(found);
        menu = MenuOf(objects[menu->controls[(size_t)found]]);
    }
    return !path->empty();
}

// The windows without children under w that are mapped, in root coordinates.
void Leaves(Display *d, Window w, std::vector<Box> *out) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return;
    std::vector<Window> kids(children, children + n);
    if (children)
        XFree(children);
    for (Window c : kids) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, c, &a) || a.map_state != IsViewable)
            continue;
        Window inner, dummy;
        unsigned m = 0;
        Window *grand = nullptr;
        if (XQueryTree(d, c, &dummy, &inner, &grand, &m) && grand)
            XFree(grand);
        if (m > 0) {
            Leaves(d, c, out);
            continue;
        }
        int x = 0, y = 0;
        XTranslateCoordinates(d, c, a.root, 0, 0, &x, &y, &dummy);
        out->push_back(Box{x, y, a.width, a.height});
    }
}

// Whether the box of the screen shows more than one colour: a control not
// painted yet is all its background.
bool Painted(Display *d, const Box &b) {
    XImage *image = XGetImage(d, DefaultRootWindow(d), b.x, b.y, (unsigned)b.width, (unsigned)b.height, AllPlanes,
                              ZPixmap);
    if (!image)
        return false;
    unsigned long first = XGetPixel(image, 0, 0);
    bool more = false;
    for (int y = 0; y < b.height && !more; y++)
        for (int x = 0; x < b.width && !more; x++)
            more = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return more;
}

// Whether the window has begun to paint its menu bar (a title shows its
// label) and its controls (one besides the titles shows a label, frame or
// text). The toolkit paints each together, and WaitQuiet then waits until
// they are done.
bool ControlsDrawn(Session &run, Window top) {
    std::vector<Box> titles = MenuBarTitles(run, top);
    if (!titles.empty() &&
        std::none_of(titles.begin(), titles.end(), [&](const Box &t) { return Painted(run.display, t); }))
        return false;
    std::vector<Box> leaves;
    Leaves(run.display, top, &leaves);
    for (const Box &b : leaves) {
        bool title = std::any_of(titles.begin(), titles.end(), [&](const Box &t) {
            return t.x == b.x && t.y == b.y && t.width == b.width && t.height == b.height;
        });
        if (!title && b.width >= 4 && b.height >= 4 && Painted(run.display, b))
            return true;
    }
    return false;
}

// The window's pixels with its children's; empty when it cannot be read.
std::vector<char> Look(Display *d, Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
        return {};
    XImage *image = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<char> out(image->data, image->data + (size_t)image->bytes_per_line * (size_t)image->height);
    XDestroyImage(image);
    return out;
}

// Waits until the windows show nothing new for a quiet spell: every look
// is one seen since the last new one (a blinking text cursor only takes
// turns between two). Two looks a pause apart are not enough: the start-up
// and the command window's step timer paint in turns a tenth of a second
// apart, and a picture taken between them shows the output pane still
// empty.
bool WaitQuiet(Session &run, const std::vector<Window> &windows) {
    using Clock = std::chrono::steady_clock;
    const auto quiet = std::chrono::milliseconds(600);
    const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
    std::vector<std::vector<std::vector<char>>> seen;
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        XSync(run.display, False);
        std::vector<std::vector<char>> now;
        for (Window w : windows) {
            now.push_back(Look(run.display, w));
            if (now.back().empty())
                return false;
        }
        if (std::find(seen.begin(), seen.end(), now) == seen.end()) {
            seen.push_back(now);
            since = Clock::now();
            if (seen.size() > 4)
                seen.erase(seen.begin());
        } else if (Clock::now() - since >= quiet) {
            return true;
        }
        timespec ts{0, 50 * 1000 * 1000};
        nanosleep(&ts, nullptr);
    }
    return false;
}

// Sets the windows side by side in the given order, left to right in rows
// as wide as the screen, each raised above the program's other windows;
// their boxes in *boxes.
bool Arrange(Session &run, const std::vector<Window> &windows, std::vector<Box> *boxes) {
    int screenWidth = DisplayWidth(run.display, DefaultScreen(run.display));
    int x = 0, y = 0, rowHeight = 0;
    for (Window w : windows) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(run.display, w, &a))
            return false;
        if (x > 0 && x + a.width > screenWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        XRaiseWindow(run.display, w);
        if (!MoveWindow(run, w, x, y))
            return false;
        boxes->push_back(Box{x, y, a.width, a.height});
        x += a.width;
        rowHeight = std::max(rowHeight, a.height);
    }
    XSync(run.display, False);
    return true;
}

// Types each line into the command window's edit line as a user does (real
// key events with the pointer over the field, where the keys go) and waits
// until the command record holds it: the window takes no synthetic keys.
bool TypeLines(Session &run, const std::string &lines) {
    Window command = WaitWindow(run, "Command");
    if (!command || !WaitFor(run, [&] { return ControlsDrawn(run, command); }) || !WaitQuiet(run, {command}))
        return false;
    std::stringstream in(lines);
    for (std::string line; std::getline(in, line, ';');) {
        size_t before = Record(run).size();
        if (!TypeCommand(run, command, line) ||
            !WaitFor(run, [&] { return Record(run).size() > before; })) {
            std::fprintf(stderr, "gui_shot: \"%s\" did not run\n", line.c_str());
            return false;
        }
    }
    return true;
}

// The shell command that saves the window's picture as a PNG.
std::string Saving(Window w, const std::string &out) {
    return "xwd -display " + DisplayName() + " -silent -id " + std::to_string(w) + " | convert xwd:- '" + out + "'";
}

// Saves the windows as they stand in boxes as one PNG the size of the
// boxes' bounds, the place no window covers left white.
bool SaveTogether(Session &run, const std::vector<Window> &windows, const std::vector<Box> &boxes,
                  const std::string &out) {
    int width = 0, height = 0;
    for (const Box &b : boxes) {
        width = std::max(width, b.x + b.width);
        height = std::max(height, b.y + b.height);
    }
    std::string compose = "convert -size " + std::to_string(width) + "x" + std::to_string(height) + " xc:white";
    for (size_t i = 0; i < windows.size(); i++) {
        std::string part = run.dir + "/part" + std::to_string(i) + ".png";
        if (std::system(Saving(windows[i], part).c_str()) != 0)
            return false;
        compose += " '" + part + "' -geometry +" + std::to_string(boxes[i].x) + "+" + std::to_string(boxes[i].y) +
                   " -composite";
    }
    return std::system((compose + " '" + out + "'").c_str()) == 0;
}

}  // namespace

int main(int argc, char **argv) {
    Session run;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "-s") {
        run.iniText = argv[2];
        first = 3;
    }
    if (argc - first < 3) {
        std::fprintf(stderr, "usage: gui_shot [-s SETTINGS] OUT.png TITLE HOW [qpk arguments...]\n");
        return 2;
    }
    std::string out = argv[first], titles = argv[first + 1], how = argv[first + 2];
    std::vector<std::string> args(argv + first + 3, argv + argc);
    for (const char *file : {"menus.uil"})
        ReadUil(std::string(QPK_SOURCE_DIR) + "/resources/" + file);
    if (how.rfind("program:", 0) == 0) {
        run.program = how.substr(8);
        args.clear();
    }
    std::string why;
    if (!Start(run, args, &why)) {
        std::fprintf(stderr, "gui_shot: %s\n", why.c_str());
        return 1;
    }
    bool ok = true;
    if (how.rfind("menu:", 0) == 0) {
        std::vector<int> path;
        Window task = WaitWindow(run, "Command");
        ok = task && PathOf(how.substr(5), &path) && ChooseMenuPath(run, task, path);
    } else if (how.rfind("cmd:", 0) == 0) {
        ok = TypeLines(run, how.substr(4));
    } else if (how != "start" && how.rfind("program:", 0) != 0) {
        std::fprintf(stderr, "gui_shot: unknown way \"%s\"\n", how.c_str());
        ok = false;
    }
    if (!ok)
        std::fprintf(stderr, "gui_shot: \"%s\" did not open it\n", how.c_str());
    std::vector<Window> shown;
    std::stringstream names(titles);
    for (std::string title; ok && std::getline(names, title, '+');) {
        shown.push_back(WaitWindow(run, title));
        if (!shown.back()) {
            std::fprintf(stderr, "gui_shot: no window \"%s\"\n%s", title.c_str(), Stderr(run).c_str());
            ok = false;
        }
    }
    // Windows that overlap hide each other's controls: they are set apart
    // before they are looked at.
    std::vector<Box> boxes;
    if (ok && shown.size() > 1 && !Arrange(run, shown, &boxes)) {
        std::fprintf(stderr, "gui_shot: \"%s\" could not be set side by side\n", titles.c_str());
        ok = false;
    }
    // A window can come up before a busy start-up lets it paint its
    // controls, and stay so long enough to look settled: the picture waits
    // until they show, then until nothing changes any more.
    for (Window w : shown)
        if (ok && !WaitFor(run, [&] { return ControlsDrawn(run, w); })) {
            std::fprintf(stderr, "gui_shot: \"%s\" did not draw its controls\n", WindowName(run, w).c_str());
            ok = false;
        }
    if (ok && !WaitQuiet(run, shown)) {
        std::fprintf(stderr, "gui_shot: \"%s\" did not settle\n", titles.c_str());
        ok = false;
    }
    if (ok)
        ok = shown.size() > 1 ? SaveTogether(run, shown, boxes, out) : std::system(Saving(shown[0], out).c_str()) == 0;
    Stop(run);
    return ok ? 0 : 1;
}
