// The kernel awareness's calls up: what the library's call-backs, its
// command strings and its session ask of the interpreter and the GUI above
// them (command lines, the busy state, memory windows, menus, picture
// buttons, the kernel windows), as one table of hooks.
//
// The defaults are the answers of a program with no interpreter and no GUI:
// a command line does not run, no window or menu is there, no picture can be
// registered. The floors above install their bodies once when a program
// built on the core starts: the interpreter (cmd/rtos_hooks.cpp) and the GUI
// (gui/shell/rtos_hooks.cpp). Each sets only its own entries.
#pragma once

#include <cstddef>

struct KdiMenuItem;

// The ids of the picture buttons a library may define.
enum { KDI_PICTURE_FIRST_ID = 1000, KDI_PICTURE_LAST_ID = 1999 };

struct RtosHooks {
    // --- The interpreter ---------------------------------------------------
    // Runs a command line as a window's (queued while the interpreter is
    // busy): 1 when it ran to its end or was queued, 0 after an error.
    int (*run_line)(const char *text);
    // Marks the interpreter busy, and ready again.
    void (*set_busy)(void);
    void (*set_ready)(void);
    // 1 while an event pump runs.
    int (*inside_event_pump)(void);

    // --- The GUI -----------------------------------------------------------
    // The busy mouse pointer, and the normal one.
    void (*pointer_busy)(void);
    void (*pointer_normal)(void);
    // A memory window request ("launch_memory_window" and its settings):
    // non-zero when it was served.
    int (*memory_window)(const char *text);
    // Re-evaluates the controls of the windows.
    void (*update_controls)(void);
    // Adds the library's items to every menu bar (the array stays the
    // library's), and removes them all.
    void (*add_menu_items)(int count, const KdiMenuItem *items);
    void (*remove_menu_items)(void);
    // Closes every open kernel window.
    void (*close_windows)(void);
    // Registers a picture button under the id with its help text (null:
    // none): an image columns wide and rows high from the pixel text (length
    // bytes of six hex digits a pixel, row by row), or the image file at the
    // path. 1 when registered.
    int (*picture_from_pixels)(int id, int rows, int columns, const char *pixels, size_t length,
                               const char *help);
    int (*picture_from_file)(int id, const char *path, const char *help);
};

// The installed hooks; every entry is always set.
extern RtosHooks rtos_hooks;
// The defaults, to put back.
extern const RtosHooks rtos_hook_defaults;
