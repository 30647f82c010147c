// Takes one picture for scripts/shots.sh: starts qpk on the display in
// QPK_GUI_DISPLAY through the end-to-end driver, opens a window the way a user
// would, waits for it by its title and saves it as a PNG (xwd, convert).
//
//   gui_shot OUT.png TITLE HOW [qpk arguments...]
//
// HOW: "start" (the window is up once qpk has started), "menu:A>B>C" (menu
// titles and entries by their labels in the menu bar 1052 of the command window, as
// the resource sources write them), or "cmd:LINE;LINE" (command lines typed
// into the command window), or "program:NAME" (the window is up once the
// build directory's program NAME has started, which then gets the arguments
// instead of qpk).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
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

// Whether the window has begun to paint its controls: one besides its menu
// bar's titles shows a label, frame or text (more than one colour; a control
// not painted yet is all its background). The toolkit paints them together,
// and WaitDrawn then waits until they are done.
bool ControlsDrawn(Session &run, Window top) {
    std::vector<Box> titles = MenuBarTitles(run, top);
    std::vector<Box> leaves;
    Leaves(run.display, top, &leaves);
    Window root = DefaultRootWindow(run.display);
    for (const Box &b : leaves) {
        bool title = std::any_of(titles.begin(), titles.end(), [&](const Box &t) {
            return t.x == b.x && t.y == b.y && t.width == b.width && t.height == b.height;
        });
        if (title || b.width < 4 || b.height < 4)
            continue;
        XImage *image = XGetImage(run.display, root, b.x, b.y, (unsigned)b.width, (unsigned)b.height, AllPlanes,
                                  ZPixmap);
        if (!image)
            continue;
        unsigned long first = XGetPixel(image, 0, 0);
        bool more = false;
        for (int y = 0; y < b.height && !more; y++)
            for (int x = 0; x < b.width && !more; x++)
                more = XGetPixel(image, x, y) != first;
        XDestroyImage(image);
        if (more)
            return true;
    }
    return false;
}

// Types each line into the command window's edit line as a user does (real
// key events with the pointer over the field, where the keys go) and waits
// until the command record holds it: the window takes no synthetic keys.
bool TypeLines(Session &run, const std::string &lines) {
    Window command = WaitWindow(run, "Command");
    if (!command || !WaitFor(run, [&] { return ControlsDrawn(run, command); }) || !WaitDrawn(run, command))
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

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: gui_shot OUT.png TITLE HOW [qpk arguments...]\n");
        return 2;
    }
    std::string out = argv[1], title = argv[2], how = argv[3];
    std::vector<std::string> args(argv + 4, argv + argc);
    for (const char *file : {"menus.uil"})
        ReadUil(std::string(QPK_SOURCE_DIR) + "/resources/" + file);
    Session run;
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
    Window shown = ok ? WaitWindow(run, title) : 0;
    // A window can come up before a busy start-up lets it paint its
    // controls, and stay so long enough to look settled: the picture waits
    // until they show, then until they are all painted.
    if (!ok) {
        std::fprintf(stderr, "gui_shot: \"%s\" did not open it\n", how.c_str());
    } else if (!shown) {
        std::fprintf(stderr, "gui_shot: no window \"%s\"\n%s", title.c_str(), Stderr(run).c_str());
        ok = false;
    } else if (!WaitFor(run, [&] { return ControlsDrawn(run, shown); })) {
        std::fprintf(stderr, "gui_shot: \"%s\" did not draw its controls\n", title.c_str());
        ok = false;
    } else if (!WaitDrawn(run, shown)) {
        std::fprintf(stderr, "gui_shot: \"%s\" did not settle\n", title.c_str());
        ok = false;
    } else {
        std::string cmd = "xwd -display " + DisplayName() + " -silent -id " + std::to_string(shown) +
                          " | convert xwd:- '" + out + "'";
        ok = std::system(cmd.c_str()) == 0;
    }
    Stop(run);
    return ok ? 0 : 1;
}
