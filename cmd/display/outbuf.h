// The display layer's GUI output collector: the record inside each
// display-window descriptor that gathers its finished lines for the GUI
// window of the matching kind (filled and shown through the window
// administration's hooks, cmd/shell_hooks.h).
#pragma once

#include <string>
#include <vector>

// The toolkit's window handle, declared here so that the display layer's
// includers do not take in the toolkit.
typedef struct XvtWindow *WINDOW;

// Finished lines of a display window, without their line ends.
struct XXLineList {
    std::vector<std::string> lines;
};

enum { XX_LINE_MAX = 1000 };

// The GUI output collector of one display window. The line list, the
// registered GUI window and its list control follow one another, as the GUI
// windows read them through PSlistFDspWin.
struct XXOutputBuffer {
    char line[XX_LINE_MAX + 1];  // the line being collected
    int len;
    XXLineList *lines;           // null until the next line
    WINDOW win;                  // registered GUI window, or null
    void *listCtrl;              // its list control, or null
};
